cmake_minimum_required(VERSION 3.25)
# Checks which layer may include which: run as
#   cmake -DSOURCE_DIR=<tree> -P check-layers.cmake
# Every include of the program's own headers names its folder ("record/TestRecord.h"),
# so that the layer of a header shows where it is included. From the bottom up:
# content/    plain C++: no Qt, nothing of the other layers
# platform/   Qt and content/: nothing above it
# record/     content/, platform's Qt Core part: no widgets
# formats/    record/ and below: no widgets
# storage/    formats/ and below: no widgets
# database/   storage/ and below: no widgets
# session/    record/ and below: no widgets
# settings/   database/ and below: no widgets
# browser/    database/ and below: no widgets (what the results window shows)
# ui/         platform/, content/: nothing of the layers of results or the test
# cli/        settings/, session/ and below, platform's Qt Core part: no widgets, nothing
#             of ui/ or controller/; and it links no widget library (CLI_LINKS, when
#             given, names the file that lists what velk_cli links)
# controller/ anything below it but cli/; app/ anything
# platform's Qt Core part (velk_platform_core) is the part of platform/ that the layers
# without widgets may include.
# Fails listing every include that breaks the rule.

set(layers content platform record formats storage database session settings browser ui cli
    controller app)
set(platform_core FileWriter.h FileReasons.h ReadableFile.h FileChecks.h JournalFile.h SocketWait.h
    StateFolder.h Terminal.h OptionalLibraries.h LoadedLibrary.h)
# Qt's widget headers (the ones a layer without widgets may not include).
set(widget_headers QWidget QApplication QtWidgets QDialog QMessageBox QLabel QLineEdit
    QPushButton QFileDialog QTextEdit QGroupBox QStyle QMainWindow QMenu QAction)

set(problems)
# `allowed`: the folders a layer may include from (platform/ whole or its Qt Core part).
function(check layer)
    cmake_parse_arguments(ARG "NO_QT;NO_WIDGETS;PLATFORM_CORE" "" "ALLOWED" ${ARGN})
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(src IN LISTS sources)
        # The Win32 layer and its test are plain C++ built on their own, as is the iconv
        # shim.
        if(src MATCHES "/platform/windows/(Win32Calls\\.cpp|test/|iconv/)")
            continue()
        endif()
        file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\1\\2"
                inc "${line}")
            string(SUBSTRING "${inc}" 0 1 quote)
            string(SUBSTRING "${inc}" 1 -1 inc)
            get_filename_component(name "${inc}" NAME)
            string(REGEX MATCH "^[^/]+" folder "${inc}")
            set(bad "")
            if(ARG_NO_QT AND (inc MATCHES "^Q" OR inc MATCHES "^qt"))
                set(bad "Qt")
            endif()
            if(ARG_NO_WIDGETS AND name IN_LIST widget_headers)
                set(bad "widgets")
            endif()
            if(quote STREQUAL "\"" AND NOT inc MATCHES "/" AND NOT name MATCHES "^ui_")
                set(bad "names no folder")
            elseif(folder IN_LIST layers AND inc MATCHES "/")
                if(NOT folder IN_LIST ARG_ALLOWED AND NOT folder STREQUAL layer)
                    set(bad "a header of another layer")
                elseif(folder STREQUAL "platform" AND ARG_PLATFORM_CORE
                    AND NOT name IN_LIST platform_core)
                    set(bad "platform/ beyond its Qt Core part")
                endif()
            endif()
            if(bad)
                file(RELATIVE_PATH rel ${SOURCE_DIR} ${src})
                list(APPEND problems "${rel}: #include ${inc} (${bad})")
            endif()
        endforeach()
    endforeach()
    set(problems ${problems} PARENT_SCOPE)
endfunction()

set(results_layers record formats storage database)
check(content NO_QT)
check(platform ALLOWED content)
check(record NO_WIDGETS PLATFORM_CORE ALLOWED content platform)
check(formats NO_WIDGETS PLATFORM_CORE ALLOWED record content platform)
check(storage NO_WIDGETS PLATFORM_CORE ALLOWED formats record content platform)
check(database NO_WIDGETS PLATFORM_CORE ALLOWED storage formats record content platform)
check(session NO_WIDGETS PLATFORM_CORE ALLOWED record content platform)
check(settings NO_WIDGETS PLATFORM_CORE ALLOWED database storage formats record content platform)
check(browser NO_WIDGETS PLATFORM_CORE ALLOWED database storage formats record content platform)
check(ui ALLOWED platform content)
check(cli NO_WIDGETS PLATFORM_CORE ALLOWED settings session ${results_layers} content platform)
check(controller ALLOWED browser ui settings session ${results_layers} content platform)
check(app ALLOWED controller browser cli ui settings session ${results_layers} content platform)

if(CLI_LINKS)
    file(READ ${CLI_LINKS} links)
    if(links MATCHES "Qt6::Widgets|velk_ui|velk_controller|velk_platform;|velk_platform$")
        list(APPEND problems "cli/ links a widget library (${links})")
    endif()
endif()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Includes across the layers:\n  ${text}")
endif()
message(STATUS "Layers: every include within its rules")
