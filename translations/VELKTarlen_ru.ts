<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Results</name>
    <message>
        <source>the database server did not accept the connection: %1</source>
        <translation>сервер базы данных не принял подключение: %1</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>не хватает памяти</translation>
    </message>
    <message>
        <source>connecting, %1 s</source>
        <translation>подключение, %1 с</translation>
    </message>
    <message>
        <source>waiting for its answer, %1 s</source>
        <translation>ожидание ответа, %1 с</translation>
    </message>
    <message>
        <source>the program is ending</source>
        <translation>программа завершается</translation>
    </message>
    <message>
        <source>the database server did not answer (%1)</source>
        <translation>сервер базы данных не ответил (%1)</translation>
    </message>
    <message>
        <source>the connection to the database server failed</source>
        <translation>подключение к серверу базы данных прервалось</translation>
    </message>
    <message>
        <source>the PostgreSQL client library cannot be loaded: %1</source>
        <translation>библиотеку клиента PostgreSQL не удаётся загрузить: %1</translation>
    </message>
    <message>
        <source>the database connection cannot be read (%1)</source>
        <translation>строку подключения к базе данных не удаётся разобрать (%1)</translation>
    </message>
    <message>
        <source>the connection string</source>
        <translation>строка подключения</translation>
    </message>
    <message>
        <source>%1 in the environment</source>
        <translation>%1 в окружении</translation>
    </message>
    <message>
        <source>libpq&apos;s default</source>
        <translation>значение libpq по умолчанию</translation>
    </message>
    <message>
        <source>the database connection holds a password</source>
        <translation>строка подключения к базе данных содержит пароль</translation>
    </message>
    <message>
        <source>%1 holds a password for the database</source>
        <translation>%1 содержит пароль к базе данных</translation>
    </message>
    <message>
        <source>the password file %1</source>
        <translation>из файла паролей %1</translation>
    </message>
    <message>
        <source>the client certificate %1</source>
        <translation>из сертификата клиента %1</translation>
    </message>
    <message>
        <source>nowhere: neither %1 nor a client certificate exists</source>
        <translation>ниоткуда: нет ни %1, ни сертификата клиента</translation>
    </message>
    <message>
        <source>sslmode=%1 (from %2) does not verify the database server %3; refused (Database/AllowWeakTls=true in the settings allows it)</source>
        <translation>sslmode=%1 (из %2) не проверяет сервер базы данных %3; отказано (это разрешает Database/AllowWeakTls=true в настройках)</translation>
    </message>
    <message>
        <source>warning: the connection to %1 does not verify the server (sslmode=%2), as Database/AllowWeakTls allows</source>
        <translation>предупреждение: подключение к %1 не проверяет сервер (sslmode=%2), как разрешает Database/AllowWeakTls</translation>
    </message>
    <message>
        <source>the server has no schema of this program: %1</source>
        <translation>на сервере нет схемы этой программы: %1</translation>
    </message>
    <message>
        <source>the server&apos;s schema is version %1, not %2: its administrator upgrades it with /usr/share/velk-q12/schema-upgrade.sql (VELKTarlen --print-database-upgrade)</source>
        <translation>схема на сервере версии %1, а не %2: администратор обновляет её файлом /usr/share/velk-q12/schema-upgrade.sql (VELKTarlen --print-database-upgrade)</translation>
    </message>
    <message>
        <source>the server&apos;s schema is not version %1</source>
        <translation>схема на сервере не версии %1</translation>
    </message>
    <message>
        <source>the database server did not take the record %1: %2</source>
        <translation>сервер базы данных не принял запись %1: %2</translation>
    </message>
    <message>
        <source>the %1 library cannot be loaded: %2</source>
        <translation>библиотеку %1 не удаётся загрузить: %2</translation>
    </message>
    <message>
        <source>row %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>row %1: the cell «%2» holds %3 bytes, more than an SPSS string holds (%4)</source>
        <translation>строка %1: в ячейке «%2» %3 байт, больше, чем вмещает строка SPSS (%4)</translation>
    </message>
    <message>
        <source>row %1: the cell «%2» holds %3 characters, more than a spreadsheet&apos;s cell holds (%4)</source>
        <translation>строка %1: в ячейке «%2» %3 символов, больше, чем вмещает ячейка таблицы (%4)</translation>
    </message>
    <message>
        <source>%1 is not a results table of this program (%2)</source>
        <translation>%1 не таблица результатов этой программы (%2)</translation>
    </message>
    <message>
        <source>%1 is not a results table of this program</source>
        <translation>%1 не таблица результатов этой программы</translation>
    </message>
    <message>
        <source>%1 is neither .sav nor .xlsx</source>
        <translation>%1 не файл .sav и не .xlsx</translation>
    </message>
    <message>
        <source>a quoted cell is not closed</source>
        <translation>ячейка в кавычках не закрыта</translation>
    </message>
    <message>
        <source>not a results table of this program</source>
        <translation>не таблица результатов этой программы</translation>
    </message>
    <message>
        <source>the row has %1 cells, not %2</source>
        <translation>в строке %1 ячеек, а не %2</translation>
    </message>
    <message>
        <source>the row holds cells that are not the program&apos;s</source>
        <translation>в строке есть ячейки, которых программа не пишет</translation>
    </message>
    <message>
        <source>the rating of %1 is %2, not 1 to 5</source>
        <translation>оценка %1 равна %2, а не от 1 до 5</translation>
    </message>
    <message>
        <source>the duration %1 does not follow from the start and completion</source>
        <translation>длительность %1 не следует из начала и окончания</translation>
    </message>
    <message>
        <source>the test&apos;s identity is not one the program gives</source>
        <translation>идентификатор теста не такой, какой даёт программа</translation>
    </message>
    <message>
        <source>the station, the interruption or the time spent answering is not one the program writes</source>
        <translation>станция, прерывание или время ответов не такие, какие пишет программа</translation>
    </message>
    <message>
        <source>the sums do not follow from the ratings</source>
        <translation>суммы не следуют из оценок</translation>
    </message>
    <message>
        <source>the database connection cannot be used (%1)</source>
        <translation>подключение к базе данных невозможно (%1)</translation>
    </message>
    <message>
        <source>the service file %1 asks a directory server (ldap) for connections, which libpq would ask unverified before anything could be checked; refused</source>
        <translation>файл служб %1 запрашивает параметры подключения у сервера каталогов (ldap), к которому libpq обратилась бы без проверки, прежде чем их можно проверить; не принято</translation>
    </message>
    <message>
        <source>the service file [%1]</source>
        <translation>файл служб [%1]</translation>
    </message>
    <message>
        <source>rows of %1 left out of the exports, not being the program&apos;s: %2</source>
        <translation>строки таблицы %1, которые программа не писала, не вошли в файлы экспорта: %2</translation>
    </message>
    <message>
        <source>the mark of a clock set during the test is not 0 or 1</source>
        <translation>отметка о переводе часов во время теста не 0 и не 1</translation>
    </message>
    <message>
        <source>a text is empty, too long or holds control characters</source>
        <translation>текст пуст, слишком длинен или содержит управляющие символы</translation>
    </message>
    <message>
        <source>the times are not times</source>
        <translation>времена теста не являются временами</translation>
    </message>
    <message>
        <source>the time spent answering does not fit the test&apos;s times</source>
        <translation>время ответов не согласуется со временами теста</translation>
    </message>
    <message>
        <source>the SPSS file could not be made (%1)</source>
        <translation>файл SPSS не построен (%1)</translation>
    </message>
    <message>
        <source>the Excel workbook could not be made: no scratch folder can be made in %1 (%2)</source>
        <translation>книга Excel не построена: в папке %1 не удаётся создать рабочую папку (%2)</translation>
    </message>
    <message>
        <source>the Excel workbook could not be made</source>
        <translation>книга Excel не построена</translation>
    </message>
    <message>
        <source>the Excel workbook could not be written</source>
        <translation>книга Excel не записана</translation>
    </message>
    <message>
        <source>the table %1 is in use</source>
        <translation>таблица %1 занята</translation>
    </message>
    <message>
        <source>a record without an identity</source>
        <translation>запись без идентификатора</translation>
    </message>
    <message>
        <source>the record is not one the program writes: %1</source>
        <translation>запись не такова, какой её пишет программа: %1</translation>
    </message>
    <message>
        <source>the table %1 cannot be changed: the lock file %2 left by an ended program of the user %3 (process %4) holds it; that user or an administrator may remove it</source>
        <translation>таблицу %1 нельзя изменить: её занимает файл блокировки %2, оставленный завершившейся программой пользователя %3 (процесс %4); удалить его может этот пользователь или администратор</translation>
    </message>
    <message>
        <source>the table %1 is in use by another program (user %2, process %3 on the computer %4)</source>
        <translation>таблица %1 занята другой программой (пользователь %2, процесс %3 на компьютере %4)</translation>
    </message>
    <message>
        <source>the table %1 is in use by another program</source>
        <translation>таблица %1 занята другой программой</translation>
    </message>
    <message>
        <source>the folder %1 is on a read-only disk</source>
        <translation>папка %1 на диске, доступном только для чтения</translation>
    </message>
    <message>
        <source>the folder %1 cannot be written: no permission to write</source>
        <translation>в папку %1 нельзя записывать: нет прав на запись</translation>
    </message>
    <message>
        <source>the disk of the folder %1 is full</source>
        <translation>на диске с папкой %1 нет свободного места</translation>
    </message>
    <message>
        <source>no lock file can be made beside %1</source>
        <translation>нельзя создать файл блокировки рядом с %1</translation>
    </message>
    <message>
        <source>every name for the file is taken</source>
        <translation>все имена файла уже заняты</translation>
    </message>
    <message>
        <source>the report could not be made</source>
        <translation>отчёт не удалось построить</translation>
    </message>
    <message>
        <source>the results folder %1 does not exist</source>
        <translation>папки результатов %1 нет</translation>
    </message>
    <message>
        <source>entry %1 of the journal %2</source>
        <translation>запись %1 журнала %2</translation>
    </message>
    <message>
        <source>holds a head the program never writes</source>
        <translation>содержит заголовок, какого программа не пишет</translation>
    </message>
    <message>
        <source>follows the completion</source>
        <translation>следует за завершением теста</translation>
    </message>
    <message>
        <source>rates an item that is not being answered, or out of 1 to 5</source>
        <translation>оценивает пункт, на который сейчас не отвечают, или оценкой вне диапазона от 1 до 5</translation>
    </message>
    <message>
        <source>confirms an item that is not being answered or has no rating</source>
        <translation>подтверждает пункт, на который сейчас не отвечают или который не оценён</translation>
    </message>
    <message>
        <source>completes a test that is not complete</source>
        <translation>завершает тест, который не пройден до конца</translation>
    </message>
    <message>
        <source>keeps a record that is not complete</source>
        <translation>отмечает сохранение записи незавершённого теста</translation>
    </message>
    <message>
        <source>names no table</source>
        <translation>не называет таблицу</translation>
    </message>
    <message>
        <source>resumes at no time</source>
        <translation>возобновляет тест без указания времени</translation>
    </message>
    <message>
        <source>is of no kind the program writes</source>
        <translation>такого вида, какого программа не пишет</translation>
    </message>
    <message>
        <source>the journal&apos;s head cannot be read</source>
        <translation>заголовок журнала не читается</translation>
    </message>
    <message>
        <source>not a notes file of this program</source>
        <translation>не файл заметок этой программы</translation>
    </message>
    <message>
        <source>a test without an identity has no note</source>
        <translation>у теста без идентификатора нет заметки</translation>
    </message>
    <message>
        <source>the notes of %1 are being written by another program</source>
        <translation>заметки к %1 сейчас записывает другая программа</translation>
    </message>
    <message>
        <source>%1: the journal of a test running now on this computer</source>
        <translation>%1: журнал теста, который идёт сейчас на этом компьютере</translation>
    </message>
    <message>
        <source>%1: not a table of this program; it holds the code&apos;s characters and is left as it is</source>
        <translation>%1: не таблица этой программы; в ней есть символы кода, она оставлена как есть</translation>
    </message>
    <message>
        <source>not a log of erasures of this program</source>
        <translation>это не журнал удалений этой программы</translation>
    </message>
    <message>
        <source>the log of erasures is being written by another program</source>
        <translation>журнал удалений сейчас записывает другая программа</translation>
    </message>
    <message>
        <source>the database&apos;s login may not erase a subject&apos;s rows (it is no member of the role velk_eraser)</source>
        <translation>учётной записи базы данных не разрешено удалять строки обследуемого (она не входит в роль velk_eraser)</translation>
    </message>
    <message>
        <source>the database server refused: %1</source>
        <translation>сервер базы данных отказал: %1</translation>
    </message>
    <message>
        <source>the reports could not be made</source>
        <translation>отчёты не удалось построить</translation>
    </message>
    <message>
        <source>%1 is neither .csv, .sav, .xlsx nor .pdf</source>
        <translation>%1 — не файл .csv, .sav, .xlsx или .pdf</translation>
    </message>
    <message>
        <source>the database&apos;s rows cannot be read: %1</source>
        <translation>строки базы данных не прочитаны: %1</translation>
    </message>
    <message>
        <source>database row %1 (%2): %3</source>
        <translation>строка базы данных %1 (%2): %3</translation>
    </message>
    <message>
        <source>the test&apos;s resumption does not fit its times</source>
        <translation>возобновление теста не согласуется с его временами</translation>
    </message>
    <message>
        <source>%1 is no longer the program&apos;s table: rows %2 were changed since the program wrote them</source>
        <translation>%1 больше не таблица программы: строки %2 изменены после того, как программа их записала</translation>
    </message>
    <message>
        <source>not the record of a test not completed</source>
        <translation>это не запись незавершённого теста</translation>
    </message>
    <message>
        <source>the record of a test not completed</source>
        <translation>это запись незавершённого теста</translation>
    </message>
    <message>
        <source>file %1 was not written (%2)</source>
        <translation>файл %1 не записан (%2)</translation>
    </message>
    <message>
        <source>file %1 was not written to the disk (%2)</source>
        <translation>файл %1 не записан на диск (%2)</translation>
    </message>
    <message>
        <source>file %1 cannot be read (%2)</source>
        <translation>файл %1 нельзя прочитать (%2)</translation>
    </message>
    <message>
        <source>file %1 was not read (%2)</source>
        <translation>файл %1 не прочитан (%2)</translation>
    </message>
    <message>
        <source>file %1 cannot be created (%2)</source>
        <translation>файл %1 нельзя создать (%2)</translation>
    </message>
    <message>
        <source>file %1 cannot be opened (%2)</source>
        <translation>файл %1 нельзя открыть (%2)</translation>
    </message>
    <message>
        <source>file %1 exists already</source>
        <translation>файл %1 уже существует</translation>
    </message>
    <message>
        <source>file %1 is too large</source>
        <translation>файл %1 слишком велик</translation>
    </message>
    <message>
        <source>file %1 is too large (%2 bytes, at most %3 allowed)</source>
        <translation>файл %1 слишком велик (%2 байт, допускается не более %3)</translation>
    </message>
    <message>
        <source>file %1 is too large or cannot be read</source>
        <translation>файл %1 слишком велик или не читается</translation>
    </message>
    <message>
        <source>file %1 is in use by another program</source>
        <translation>файл %1 занят другой программой</translation>
    </message>
    <message>
        <source>folder %1 cannot be created (%2)</source>
        <translation>папку %1 не удаётся создать (%2)</translation>
    </message>
    <message>
        <source>folder %1 cannot be reached (%2)</source>
        <translation>папка %1 недоступна (%2)</translation>
    </message>
    <message>
        <source>; keep it in the password file (~/.pgpass) instead, or use a client certificate</source>
        <translation>; храните его в файле паролей (~/.pgpass) или используйте сертификат клиента</translation>
    </message>
    <message>
        <source>nowhere: libpq ignores the password file %1, which others may open (chmod 600 %1)</source>
        <translation>ниоткуда: libpq не читает файл паролей %1, который могут открыть другие (chmod 600 %1)</translation>
    </message>
    <message>
        <source>the server asks for a password and libpq found none for host %1, port %2, database %3, user %4 (%5): a line of the password file must name each of them as written here, or *; libpq said: %6</source>
        <translation>сервер требует пароль, а libpq не нашла его для хоста %1, порта %2, базы данных %3, пользователя %4 (%5): строка файла паролей должна называть каждый из них так, как здесь, или *; libpq: %6</translation>
    </message>
    <message>
        <source>the server has no database %1 (dbname=); libpq said: %2</source>
        <translation>на сервере нет базы данных %1 (dbname=); libpq: %2</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>settings file %1 %2</source>
        <translation>Файл настроек %1 %2.</translation>
    </message>
    <message>
        <source>cannot be read (it does not exist)</source>
        <translation>не удаётся прочитать: его нет</translation>
    </message>
    <message>
        <source>cannot be read (its folder may not be entered: permission denied)</source>
        <translation>не удаётся прочитать: в его папку нет доступа</translation>
    </message>
    <message>
        <source>cannot be read (it is not a regular file)</source>
        <translation>не удаётся прочитать: это не обычный файл</translation>
    </message>
    <message>
        <source>cannot be read (%1)</source>
        <translation>не удаётся прочитать (%1)</translation>
    </message>
    <message>
        <source>is too large for a settings file</source>
        <translation>слишком велик для файла настроек</translation>
    </message>
    <message>
        <source>is not protected: the file %1; it must belong to you (or to root) and be writable by no one else</source>
        <translation>не защищён: его может изменить другой пользователь; он и его папка должны принадлежать вам (или root), и изменять их можете только вы</translation>
    </message>
    <message>
        <source>is not protected: its folder %1 %2; it must belong to you (or to root) and be writable by no one else</source>
        <translation>не защищён: его папку %1 может изменить другой пользователь; он и его папка должны принадлежать вам (или root), и изменять их можете только вы</translation>
    </message>
    <message>
        <source>is malformed (not an INI file)</source>
        <translation>повреждён: это не файл INI</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>не удаётся прочитать</translation>
    </message>
    <message>
        <source>sets a password, but the password library (libsodium) cannot be initialised</source>
        <translation>задаёт пароль, но библиотеку паролей (libsodium) не удаётся запустить</translation>
    </message>
    <message>
        <source>gives %1 a value that is not a well-formed Argon2id verifier with costs in range; set the password anew with: VELKTarlen --set-operator NAME</source>
        <translation>содержит в %1 значение, которое не является допустимой проверочной строкой Argon2id; задайте пароль заново командой VELKTarlen --set-operator ИМЯ</translation>
    </message>
    <message>
        <source>names a results folder that cannot be used: %1</source>
        <translation>указывает непригодную папку результатов: %1</translation>
    </message>
    <message>
        <source>sets a database connection, but %1</source>
        <translation>требует библиотеку клиента PostgreSQL (libpq5), а она не загружается</translation>
    </message>
    <message>
        <source>gives %1 a value that cannot be used: %2</source>
        <comment>unreadable</comment>
        <translation>содержит в %1 строку подключения, которую не удаётся разобрать</translation>
    </message>
    <message>
        <source>gives %1 a value that cannot be used: %2</source>
        <comment>password</comment>
        <translation>задаёт в %1 подключение с паролем (в строке, в файле служб или в переменной PGPASSWORD); храните пароль в файле паролей (~/.pgpass)</translation>
    </message>
    <message>
        <source>gives %1 a value that cannot be used: %2</source>
        <comment>weak TLS</comment>
        <translation>задаёт в %1 подключение к серверу в сети без проверки его сертификата (sslmode); это разрешает только %3=true</translation>
    </message>
    <message>
        <source>gives %1 a value that cannot be used: %2</source>
        <comment>LDAP directory</comment>
        <translation>задаёт в %1 службу, а файл служб запрашивает каталог LDAP без проверки сервера; такие файлы служб не принимаются</translation>
    </message>
    <message>
        <source>gives a value that is neither true nor false (%1)</source>
        <translation>содержит значение, которое не является ни true, ни false (%1)</translation>
    </message>
    <message>
        <source>gives a name longer than %1 characters or with control characters</source>
        <translation>содержит имя длиннее %1 символов или с управляющими символами</translation>
    </message>
    <message>
        <source>the results folder %1 is not an absolute path (it would depend on where the program is started)</source>
        <translation>путь %1 не абсолютный (он зависел бы от того, откуда запущена программа)</translation>
    </message>
    <message>
        <source>the results folder %1 cannot be created</source>
        <translation>папку %1 не удаётся создать</translation>
    </message>
    <message>
        <source>the results folder %1 cannot be written</source>
        <translation>в папку %1 нельзя записывать</translation>
    </message>
    <message>
        <source>the results folder %1 cannot be written (%2)</source>
        <translation>в папку %1 нельзя записывать (%2)</translation>
    </message>
    <message>
        <source>does not exist</source>
        <translation>не существует</translation>
    </message>
    <message>
        <source>holds a password in the clear (%1); remove it and set the password with: VELKTarlen --set-operator NAME</source>
        <translation>содержит пароль в открытом виде (%1); удалите его и задайте пароль командой VELKTarlen --set-operator ИМЯ</translation>
    </message>
    <message>
        <source>settings file %1: unknown setting %2, ignored</source>
        <translation>В файле настроек %1 неизвестный параметр %2; он не учитывается.</translation>
    </message>
    <message>
        <source>gives %1 a value that is not one non-empty text (a value with commas must be in double quotes)</source>
        <translation>содержит в %1 значение, которое не является одной непустой строкой (значение с запятыми заключают в двойные кавычки)</translation>
    </message>
    <message>
        <source>the results folder %1 can be written by the group %2 but is not shared with the set-group-ID bit; to share it with that group: chmod 2770 %1 (with another group: chgrp GROUP %1 first); to keep it yours alone: chmod 700 %1</source>
        <translation>в папку результатов %1 может писать группа %2, но папка не сделана общей битом set-group-ID; чтобы сделать её общей для этой группы: chmod 2770 %1 (для другой группы сначала chgrp ГРУППА %1); чтобы оставить её только своей: chmod 700 %1</translation>
    </message>
    <message>
        <source>the results folder %1 %2; it must belong to you (or to root) and be writable by no one else, or by its group only when it is shared with the set-group-ID bit (chmod 700 %1, or chmod 2770 %1 to share it with its group)</source>
        <translation>папку %1 может изменить другой пользователь; она должна принадлежать вам (или root), и изменять её можете только вы или, если это общая папка с битом set-group-ID, ваша группа (chmod 700 %1 или chmod 2770 %1, чтобы сделать её общей для её группы)</translation>
    </message>
</context>
<context>
    <name>VELKTarlen</name>
    <message>
        <source>no password was given (at most %1 bytes)</source>
        <translation>пароль не введён (не более %1 байт)</translation>
    </message>
    <message>
        <source>an empty password is refused; nothing was changed (--clear-operator empties the credentials)</source>
        <translation>пустой пароль не принимается; ничего не изменено (--clear-operator очищает учётные данные)</translation>
    </message>
    <message>
        <source>the passwords differ; nothing was changed</source>
        <translation>пароли не совпадают; ничего не изменено</translation>
    </message>
    <message>
        <source>the password library (libsodium) cannot be used; nothing was changed</source>
        <translation>библиотеку паролей (libsodium) не удаётся использовать; ничего не изменено</translation>
    </message>
    <message>
        <source>Refused by the database server and set aside: %1 (%2)
</source>
        <translation>Отклонена сервером базы данных и отложена: %1 (%2)
</translation>
    </message>
    <message>
        <source>no reason kept</source>
        <translation>причина не сохранена</translation>
    </message>
    <message>
        <source>Unreadable, not sent: %1
</source>
        <translation>Не читается, не отправлена: %1
</translation>
    </message>
    <message>
        <source>Database password from: %1
</source>
        <translation>Пароль к базе данных берётся %1
</translation>
    </message>
    <message>
        <source>Records waiting for the database: %1
</source>
        <translation>Записей ждут отправки в базу данных: %1
</translation>
    </message>
    <message>
        <source>--station goes with no other option but --config.</source>
        <translation>--station сочетается только с --config.</translation>
    </message>
    <message>
        <source>--set-operator and --clear-operator exclude each other.</source>
        <translation>--set-operator и --clear-operator исключают друг друга.</translation>
    </message>
    <message>
        <source>--report and --export exclude each other.</source>
        <translation>--report и --export исключают друг друга.</translation>
    </message>
    <message>
        <source>--export FILE.csv and --out FILE go together.</source>
        <translation>--export FILE.csv и --out FILE задаются вместе.</translation>
    </message>
    <message>
        <source>--out names a .sav or an .xlsx file.</source>
        <translation>--out называет файл .sav или .xlsx.</translation>
    </message>
    <message>
        <source>--export goes with no other option.</source>
        <translation>--export не сочетается с другими параметрами.</translation>
    </message>
    <message>
        <source>--report FILE.csv and --out FILE go together (--row and --force with them).</source>
        <translation>--report FILE.csv и --out FILE задаются вместе (--row и --force с ними).</translation>
    </message>
    <message>
        <source>--out names a .pdf or a .png file.</source>
        <translation>--out называет файл .pdf или .png.</translation>
    </message>
    <message>
        <source>--report goes with no other option.</source>
        <translation>--report не сочетается с другими параметрами.</translation>
    </message>
    <message>
        <source>--database and --no-database exclude each other.</source>
        <translation>--database и --no-database исключают друг друга.</translation>
    </message>
    <message>
        <source>--sync, --print-database-schema and --print-database-upgrade go with no other option.</source>
        <translation>--sync, --print-database-schema и --print-database-upgrade не сочетаются с другими параметрами.</translation>
    </message>
    <message>
        <source>--%1 needs a file name.</source>
        <translation>--%1 требует имени файла.</translation>
    </message>
    <message>
        <source>read (or write) this settings file instead of the
user&apos;s (%1)
or the system-wide one
(%2)</source>
        <translation>читать (или записывать) этот файл настроек вместо
файла пользователя (%1)
или общего
(%2)</translation>
    </message>
    <message>
        <source>set the operator&apos;s name and password; the password is
asked twice on the terminal, or read as one line from
standard input; only its Argon2id verifier is stored</source>
        <translation>задать имя и пароль оператора; пароль спрашивается
дважды в терминале или читается одной строкой со
стандартного ввода; хранится только его проверочная
строка Argon2id</translation>
    </message>
    <message>
        <source>back to empty operator credentials</source>
        <translation>вернуть пустые учётные данные оператора</translation>
    </message>
    <message>
        <source>the station&apos;s name in each record (at most 64
characters); an empty NAME goes back to the host name</source>
        <translation>имя станции в каждой записи (не более 64 символов);
пустое NAME возвращает имя компьютера</translation>
    </message>
    <message>
        <source>also send each test&apos;s record to this PostgreSQL server
(a libpq connection string without a password: the
password comes from ~/.pgpass or a client certificate)</source>
        <translation>также отправлять запись каждого теста на этот сервер
PostgreSQL (строка подключения libpq без пароля:
пароль берётся из ~/.pgpass или сертификата клиента)</translation>
    </message>
    <message>
        <source>send no record to a database</source>
        <translation>не отправлять записи в базу данных</translation>
    </message>
    <message>
        <source>send the records waiting for the database now; exit 0
when none waits afterwards, 3 when some still wait</source>
        <translation>отправить ждущие записи в базу данных сейчас; код 0,
если после этого ничего не ждёт, 3, если что-то ждёт</translation>
    </message>
    <message>
        <source>the SQL that makes the database&apos;s schema and roles</source>
        <translation>SQL, создающий схему и роли базы данных</translation>
    </message>
    <message>
        <source>the SQL that brings a database of an older schema
version (1 to 3) to this program&apos;s</source>
        <translation>SQL, обновляющий базу данных старой версии схемы
(1–3) до версии этой программы</translation>
    </message>
    <message>
        <source>the settings file in use and its values</source>
        <translation>используемый файл настроек и его значения</translation>
    </message>
    <message>
        <source>the report of a row of a results table (with --out)</source>
        <translation>отчёт по строке таблицы результатов (с --out)</translation>
    </message>
    <message>
        <source>the row for --report: 1 is the first under the header;
the last by default</source>
        <translation>строка для --report: 1 — первая под заголовком;
по умолчанию последняя</translation>
    </message>
    <message>
        <source>--row needs a row number from 1.</source>
        <translation>--row требует номера строки от 1.</translation>
    </message>
    <message>
        <source>the whole results table for SPSS/PSPP (--out FILE.sav)
or spreadsheets (--out FILE.xlsx)</source>
        <translation>вся таблица результатов для SPSS/PSPP (--out FILE.sav)
или электронных таблиц (--out FILE.xlsx)</translation>
    </message>
    <message>
        <source>where --report (.pdf, or .png for the profile chart) or
--export (.sav, .xlsx) writes; an existing FILE is
replaced only with --force</source>
        <translation>куда пишет --report (.pdf или .png с диаграммой
профилей) или --export (.sav, .xlsx); существующий
FILE заменяется только с --force</translation>
    </message>
    <message>
        <source>let --out replace an existing file</source>
        <translation>разрешить --out заменить существующий файл</translation>
    </message>
    <message>
        <source>run as a testing station (the station session passes
it): no question about saving is put on the subject&apos;s
screen, and the operator&apos;s credentials with Esc at the
sign-in end the station (exit code 4)</source>
        <translation>работать как станция тестирования (его передаёт
сеанс станции): вопросы о сохранении не выводятся на
экран обследуемого, а учётные данные оператора с Esc
при входе завершают станцию (код выхода 4)</translation>
    </message>
    <message>
        <source>this text</source>
        <translation>этот текст</translation>
    </message>
    <message>
        <source>the program&apos;s version</source>
        <translation>версия программы</translation>
    </message>
    <message>
        <source>Usage: VELKTarlen [--config FILE] [OPTION...]
Administers the questionnaire in a window. The options below change or show the
settings, or render a report, and end without opening a window.

</source>
        <translation>Использование: VELKTarlen [--config FILE] [OPTION...]
Проводит анкетирование в окне. Параметры ниже изменяют или показывают
настройки либо строят отчёт и завершаются, не открывая окна.

</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Неизвестный параметр &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Нет значения после &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Лишний аргумент &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>%1 exists already; add --force to replace it</source>
        <translation>%1 уже существует; добавьте --force, чтобы заменить его</translation>
    </message>
    <message>
        <source>no database is set (--database CONNINFO)</source>
        <translation>база данных не задана (--database CONNINFO)</translation>
    </message>
    <message>
        <source>Sent %1, waiting %2</source>
        <translation>Отправлено %1, ждут %2</translation>
    </message>
    <message>
        <source>, refused %1</source>
        <translation>, отклонено %1</translation>
    </message>
    <message>
        <source>, unreadable %1</source>
        <translation>, не читается %1</translation>
    </message>
    <message>
        <source>; nothing was changed</source>
        <translation>; ничего не изменено</translation>
    </message>
    <message>
        <source>--station-name %1; nothing was changed</source>
        <translation>--station-name %1; ничего не изменено</translation>
    </message>
    <message>
        <source>Settings written to %1
</source>
        <translation>Настройки записаны в %1
</translation>
    </message>
    <message>
        <source>The database password comes from %1.
</source>
        <translation>Пароль к базе данных берётся %1.
</translation>
    </message>
    <message>
        <source>The database server answered; its schema is version %1, as this program writes it.
</source>
        <translation>Сервер базы данных ответил; его схема версии %1, как пишет эта программа.
</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>предупреждение: %1</translation>
    </message>
    <message>
        <source>%1 is not a results table of this program</source>
        <translation>%1 не таблица результатов этой программы</translation>
    </message>
    <message>
        <source>%1 has no row %2 (it has %3)</source>
        <translation>в %1 нет строки %2 (в ней %3)</translation>
    </message>
    <message>
        <source>row %1 of %2: %3</source>
        <translation>строка %1 в %2: %3</translation>
    </message>
    <message>
        <source>the report could not be made</source>
        <translation>отчёт построить не удалось</translation>
    </message>
    <message>
        <source>the window system &quot;%1&quot; (QT_QPA_PLATFORM) is not available</source>
        <translation>оконная система «%1» (QT_QPA_PLATFORM) недоступна</translation>
    </message>
    <message>
        <source>; available: %1</source>
        <translation>; доступны: %1</translation>
    </message>
    <message>
        <source>no display is available (is DISPLAY or WAYLAND_DISPLAY set?)</source>
        <translation>нет дисплея (задан ли DISPLAY или WAYLAND_DISPLAY?)</translation>
    </message>
    <message>
        <source>cannot connect to the X display &quot;%1&quot;</source>
        <translation>не удаётся подключиться к дисплею X «%1»</translation>
    </message>
    <message>
        <source>cannot connect to the Wayland display &quot;%1&quot;</source>
        <translation>не удаётся подключиться к дисплею Wayland «%1»</translation>
    </message>
    <message>
        <source>cannot open a window: %1</source>
        <translation>не удаётся открыть окно: %1</translation>
    </message>
    <message>
        <source>the platform plugin %1 would serve the screen over the network to anyone; refused</source>
        <translation>модуль платформы %1 показывал бы экран по сети кому угодно; отказано</translation>
    </message>
    <message>
        <source>the testing station keeps results, but no operator password is set; set one with VELKTarlen --set-operator NAME</source>
        <translation>станция тестирования хранит результаты, но пароль оператора не задан; задайте его командой VELKTarlen --set-operator ИМЯ</translation>
    </message>
    <message>
        <source>not set (an empty password)</source>
        <translation>не задан (пустой пароль)</translation>
    </message>
    <message>
        <source>not set (results are not stored)</source>
        <translation>не задан (результаты не хранятся)</translation>
    </message>
    <message>
        <source>not set (the server is always verified on the network)</source>
        <translation>не задан (сервер в сети проверяется всегда)</translation>
    </message>
    <message>
        <source>not set (results are not sent to a database)</source>
        <translation>не задан (результаты не отправляются в базу данных)</translation>
    </message>
    <message>
        <source>not set (the host name, %1)</source>
        <translation>не задано (имя компьютера, %1)</translation>
    </message>
    <message>
        <source>cannot write the settings file %1: %2</source>
        <translation>не удаётся записать файл настроек %1: %2</translation>
    </message>
    <message>
        <source>the file %1</source>
        <translation>файл %1</translation>
    </message>
    <message>
        <source>its folder cannot be created</source>
        <translation>его папку не удаётся создать</translation>
    </message>
    <message>
        <source>the settings could not be written out</source>
        <translation>настройки не удалось записать</translation>
    </message>
    <message>
        <source>Settings file: none (the built-in defaults)
</source>
        <translation>Файл настроек: нет (встроенные значения)
</translation>
    </message>
    <message>
        <source>Settings file: %1
</source>
        <translation>Файл настроек: %1
</translation>
    </message>
    <message>
        <source>set</source>
        <translation>задан</translation>
    </message>
    <message>
        <source>a wrong operator&apos;s password was given at the sign-in (%1 in a row)</source>
        <translation>при входе введён неверный пароль оператора (%1 подряд)</translation>
    </message>
    <message>
        <source>--results goes with no other option but --config.</source>
        <translation>--results не сочетается с другими параметрами, кроме --config.</translation>
    </message>
    <message>
        <source>open the results window on the tests of FOLDER, given
after the option (the results folder of the settings
when left out); the operator&apos;s name and password are
asked first where a password is set</source>
        <translation>открыть окно результатов с тестами ПАПКИ, указанной
после параметра (без неё — папки результатов из
настроек); где задан пароль, сначала спрашиваются имя
и пароль оператора</translation>
    </message>
    <message>
        <source>--yes goes with --erase-subject.</source>
        <translation>--yes задаётся только вместе с --erase-subject.</translation>
    </message>
    <message>
        <source>--erase-subject goes with no other option but --yes and --config.</source>
        <translation>--erase-subject задаётся без других параметров, кроме --yes и --config.</translation>
    </message>
    <message>
        <source>erase everything of the subject CODE on request: the
rows of the results folder&apos;s tables (of FOLDER, given
after the option, or of the settings), the reports,
unfinished tests, notes, this computer&apos;s journals and
spooled records, and the database&apos;s rows where its
login may erase; what goes is listed and CODE asked
again</source>
        <translation>удалить по просьбе обследуемого всё о коде CODE: строки
таблиц папки результатов (ПАПКИ, названной после
параметра, или папки из настроек), отчёты, незавершённые
тесты, заметки, журналы и ждущие отправки записи этого
компьютера и строки базы данных, если её учётной записи
это разрешено; удаляемое перечисляется, код спрашивается
ещё раз</translation>
    </message>
    <message>
        <source>--erase-subject needs a subject code.</source>
        <translation>для --erase-subject нужен код обследуемого.</translation>
    </message>
    <message>
        <source>erase without asking (--erase-subject)</source>
        <translation>удалить, не спрашивая (--erase-subject)</translation>
    </message>
    <message>
        <source>
Exit codes: 0 done, 1 no window could be opened, 2 usage error, unusable
settings, or settings or a report that could not be written; 3 records still
wait for the database (--sync) or something of the subject could not be erased
(--erase-subject); 4 the operator ended the station (--station).
</source>
        <translation>
Коды выхода: 0 — выполнено, 1 — окно не удалось открыть, 2 — ошибка в
параметрах, непригодные настройки или не записанные настройки или отчёт;
3 — записи ещё ждут отправки в базу данных (--sync) или что-то об
обследуемом удалить не удалось (--erase-subject); 4 — оператор
завершил станцию (--station).
</translation>
    </message>
    <message>
        <source>  %1 rows of %2 (%3 notes)
</source>
        <translation>  строк: %1, в %2 (заметок: %3)
</translation>
    </message>
    <message>
        <source>  report %1
</source>
        <translation>  отчёт %1
</translation>
    </message>
    <message>
        <source>  unfinished test %1
</source>
        <translation>  незавершённый тест %1
</translation>
    </message>
    <message>
        <source>  journal %1
</source>
        <translation>  журнал %1
</translation>
    </message>
    <message>
        <source>  record waiting for the database %1
</source>
        <translation>  запись, ждущая отправки в базу данных, %1
</translation>
    </message>
    <message>
        <source>  %1 rows of the database
</source>
        <translation>  строк базы данных: %1
</translation>
    </message>
    <message>
        <source>  not reached: the database: %1
</source>
        <translation>  недоступно: база данных: %1
</translation>
    </message>
    <message>
        <source>  not reached: %1
</source>
        <translation>  недоступно: %1
</translation>
    </message>
    <message>
        <source>the results folder %1 does not exist</source>
        <translation>папки результатов %1 нет</translation>
    </message>
    <message>
        <source>Nothing of the subject %1 was found.
</source>
        <translation>Данных обследуемого %1 не найдено.
</translation>
    </message>
    <message>
        <source>not reached: %1</source>
        <translation>недоступно: %1</translation>
    </message>
    <message>
        <source>not reached: the database: %1</source>
        <translation>недоступно: база данных: %1</translation>
    </message>
    <message>
        <source>Everything of the subject %1 that will be erased:
</source>
        <translation>Всё, что будет удалено об обследуемом %1:
</translation>
    </message>
    <message>
        <source>nothing was erased: add --yes to erase without asking</source>
        <translation>ничего не удалено: добавьте --yes, чтобы удалить без вопроса</translation>
    </message>
    <message>
        <source>Type the code again to erase it: </source>
        <translation>Введите код ещё раз, чтобы удалить: </translation>
    </message>
    <message>
        <source>the code was not typed again; nothing was erased</source>
        <translation>код не введён повторно; ничего не удалено</translation>
    </message>
    <message>
        <source>the log of erasures could not be written: %1</source>
        <translation>журнал удалений не записан: %1</translation>
    </message>
    <message>
        <source>Erased: %1 rows, %2 reports, %3 unfinished tests, %4 notes, %5 journals, %6 records waiting for the database, %7 rows of the database.
</source>
        <translation>Удалено: строк %1, отчётов %2, незавершённых тестов %3, заметок %4, журналов %5, записей, ждавших базы данных, %6, строк базы данных %7.
</translation>
    </message>
    <message>
        <source>the files beside the table could not be made anew: %1</source>
        <translation>файлы рядом с таблицей не обновлены: %1</translation>
    </message>
    <message>
        <source>not erased: %1</source>
        <translation>не удалено: %1</translation>
    </message>
    <message>
        <source>let the results window list the practice&apos;s pooled rows,
read through this connection of an analyst&apos;s login (as
--database, without a password); an empty CONNINFO
turns it off</source>
        <translation>показывать в окне результатов общие строки практики,
читая их через это подключение учётной записи аналитика
(как --database, без пароля); пустое CONNINFO отключает</translation>
    </message>
    <message>
        <source>The database server answered; its login reads %1 rows.
</source>
        <translation>Сервер базы данных ответил; его учётной записи доступно строк: %1.
</translation>
    </message>
    <message>
        <source>not set (the results window lists the results folder alone)</source>
        <translation>не задано (окно результатов показывает только папку результатов)</translation>
    </message>
    <message>
        <source>--without-names goes with --export or --export-database.</source>
        <translation>--without-names задаётся только с --export или --export-database.</translation>
    </message>
    <message>
        <source>--export-database goes with --out, --force and --without-names alone.</source>
        <translation>--export-database задаётся только с --out, --force и --without-names.</translation>
    </message>
    <message>
        <source>--export-database needs --out FILE.csv, .sav, .xlsx or .pdf.</source>
        <translation>для --export-database нужен --out ФАЙЛ.csv, .sav, .xlsx или .pdf.</translation>
    </message>
    <message>
        <source>the practice&apos;s pooled rows, read through the analyst&apos;s
connection (--database-reading), as --out FILE.csv (the
table&apos;s layout and guard), .sav, .xlsx or .pdf</source>
        <translation>общие строки практики, прочитанные через подключение
аналитика (--database-reading), в --out ФАЙЛ.csv (в
виде таблицы, с её защитой), .sav, .xlsx или .pdf</translation>
    </message>
    <message>
        <source>leave the subjects&apos; names out of an export (the codes
stay), for data that leaves the practice</source>
        <translation>не включать в экспорт фамилии обследуемых (коды
остаются) — для данных, которые покидают практику</translation>
    </message>
    <message>
        <source>no connection for reading the database is set (--database-reading CONNINFO)</source>
        <translation>подключение для чтения базы данных не задано (--database-reading CONNINFO)</translation>
    </message>
    <message>
        <source>left out, not being the program&apos;s: %1</source>
        <translation>пропущено, так как это не строка программы: %1</translation>
    </message>
    <message>
        <source>the database holds no rows to export</source>
        <translation>в базе данных нет строк для экспорта</translation>
    </message>
    <message>
        <source>%1 rows of the database written to %2
</source>
        <translation>Строк базы данных записано: %1, в %2
</translation>
    </message>
    <message>
        <source>Tests waiting in a journal on this computer: %1
</source>
        <translation>Тестов в журналах этого компьютера: %1
</translation>
    </message>
    <message>
        <source>  %1, begun %2: completed, its row not yet in a table
</source>
        <translation>  %1, начат %2: завершён, строки ещё нет в таблице
</translation>
    </message>
    <message>
        <source>  %1, begun %2: %3 of %4 items confirmed
</source>
        <translation>  %1, начат %2: подтверждено пунктов: %3 из %4
</translation>
    </message>
    <message>
        <source>--report-database goes with --out and --force alone.</source>
        <translation>--report-database задаётся только с --out и --force.</translation>
    </message>
    <message>
        <source>the report of a test of the database, by its identity,
read through the analyst&apos;s connection (with --out)</source>
        <translation>отчёт о тесте из базы данных по его идентификатору,
прочитанный через подключение аналитика (с --out)</translation>
    </message>
    <message>
        <source>--report-database needs a test&apos;s identity.</source>
        <translation>для --report-database нужен идентификатор теста.</translation>
    </message>
    <message>
        <source>the database holds no test %1</source>
        <translation>в базе данных нет теста %1</translation>
    </message>
    <message>
        <source>--%1 takes yes or no, not &apos;%2&apos;.</source>
        <translation>--%1 принимает yes или no, а не «%2».</translation>
    </message>
    <message>
        <source>yes: draw the test&apos;s window at the size that fills the
screen, larger as well as smaller, for low vision; no:
its design&apos;s own size</source>
        <translation>yes: окно теста во весь экран, крупнее или мельче
исходного, для слабовидящих; no: исходный размер</translation>
    </message>
    <message>
        <source>yes: white on black with a yellow accent, the chosen
rating framed, for low vision; no: the design&apos;s colours</source>
        <translation>yes: белое на чёрном с жёлтым выделением, выбранная
оценка в рамке, для слабовидящих; no: исходные цвета</translation>
    </message>
    <message>
        <source>not set (the window&apos;s design at its own size)</source>
        <translation>не задано (окно в исходном размере)</translation>
    </message>
    <message>
        <source>not set (the design&apos;s own colours)</source>
        <translation>не задано (исходные цвета)</translation>
    </message>
    <message>
        <source>Try &apos;VELKTarlen --help&apos; for more information.</source>
        <translation>Подробнее: «VELKTarlen --help».</translation>
    </message>
    <message>
        <source>Password: </source>
        <translation>Пароль: </translation>
    </message>
    <message>
        <source>Password again: </source>
        <translation>Пароль ещё раз: </translation>
    </message>
    <message>
        <source>keep each test&apos;s results in DIR (a relative DIR is
taken from the current folder); an empty DIR turns
keeping them off</source>
        <translation>хранить результаты каждого теста в DIR (относительный
DIR берётся от текущей папки); пустой DIR отключает
хранение</translation>
    </message>
    <message>
        <source>Results are not stored.
</source>
        <translation>Результаты не сохраняются.
</translation>
    </message>
    <message>
        <source>Results are kept in %1
</source>
        <translation>Результаты сохраняются в %1
</translation>
    </message>
    <message>
        <source>--quiet goes with --report, --export, --export-database or --report-database.</source>
        <translation>--quiet указывается вместе с --report, --export, --export-database или --report-database.</translation>
    </message>
    <message>
        <source>with --report, --export and the database&apos;s: say nothing
when the file is written</source>
        <translation>вместе с --report, --export и их вариантами для базы
данных: ничего не сообщать, когда файл записан</translation>
    </message>
    <message>
        <source>Written: %1 (rows: %2)
</source>
        <translation>Записано: %1 (строк: %2)
</translation>
    </message>
    <message>
        <source>The report of subject %1 written to %2
</source>
        <translation>Отчёт по обследуемому %1 записан в %2
</translation>
    </message>
    <message>
        <source>warning: the password holds characters that the US layout cannot type; at sign-in the operator first switches the keyboard layout: the desktop&apos;s, or on a desktop with one layout alone the program&apos;s own, to Russian, with Alt+Shift or Ctrl+Shift</source>
        <translation>предупреждение: в пароле есть знаки, которых не набрать в раскладке US; при входе оператор сначала переключает раскладку: рабочего стола или, если у рабочего стола одна раскладка, собственную раскладку программы на русскую клавишами Alt+Shift или Ctrl+Shift</translation>
    </message>
    <message>
        <source>warning: the name holds characters that the US layout cannot type; at sign-in the operator first switches the keyboard layout: the desktop&apos;s, or on a desktop with one layout alone the program&apos;s own, to Russian, with Alt+Shift or Ctrl+Shift</source>
        <translation>предупреждение: в имени есть знаки, которых не набрать в раскладке US; при входе оператор сначала переключает раскладку: рабочего стола или, если у рабочего стола одна раскладка, собственную раскладку программы на русскую клавишами Alt+Shift или Ctrl+Shift</translation>
    </message>
    <message>
        <source>%1; the settings were written all the same, and records wait until the server takes them</source>
        <translation>%1; настройки всё равно записаны, и записи ждут, пока сервер их не примет</translation>
    </message>
</context>
</TS>
