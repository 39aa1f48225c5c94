# Writes OUT, the source's revision as git describes it, for record/ProgramBuild.cpp; the
# file is rewritten only when the revision changed, so that a build after no commit
# compiles nothing anew.
execute_process(COMMAND git describe --always --dirty --abbrev=12
    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE revision ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR revision STREQUAL "")
    set(revision "unknown")
endif()
set(text "#pragma once\n// Made by cmake/ProgramRevision.cmake at build time.\ninline constexpr char ProgramSourceRevision[] = \"${revision}\";\n")
if(EXISTS ${OUT})
    file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
    file(WRITE ${OUT} "${text}")
endif()
