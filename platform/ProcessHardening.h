#pragma once

// What a program that handles a password does to itself before it reads one: no
// memory image of it is written on a crash (no core dump, no crash report with its
// memory), and no other program of the same user attaches to it to read its memory.
void HardenProcess();
