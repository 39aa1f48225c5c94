cmake_minimum_required(VERSION 3.25)
# Checks which layer may include which: run as
#   cmake -DSOURCE_DIR=<tree> -P check-layers.cmake
# content/   plain C++: no Qt, nothing of the other layers
# platform/  Qt and itself: nothing of ui/ or controller/
# results/   Qt Core and Gui, content/ and platform's file layer (FileWriter.h,
#            ReadableFile.h, FileChecks.h, JournalFile.h, SocketWait.h, StateFolder.h,
#            Terminal.h, OptionalLibraries.h): no widgets,
#            nothing else
# core/      Qt Core, results/, content/, platform's Qt Core part: no widgets, nothing of
#            ui/, controller/ or cli/
# ui/        Qt, content/ and platform/: nothing of core/, controller/ or results/
# cli/       core/, results/, platform's Qt Core part, content/: no widgets, nothing of
#            ui/ or controller/; and it links no widget library (CLI_LINKS, when given,
#            names the file that lists what velk_cli links)
# controller/, app/  anything below them
# Fails listing every include that breaks the rule.

function(headers_of layer out)
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}/${layer} ${SOURCE_DIR}/${layer}/*.h)
    set(names)
    foreach(h IN LISTS found)
        get_filename_component(name ${h} NAME)
        list(APPEND names ${name})
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

headers_of(ui ui_headers)
headers_of(controller controller_headers)
headers_of(platform platform_headers)
headers_of(results results_headers)
headers_of(cli cli_headers)
headers_of(core core_headers)
# platform's Qt Core part (velk_platform_core) serves results/, core/ and cli/ too.
set(files_headers FileWriter.h ReadableFile.h FileChecks.h JournalFile.h SocketWait.h
    StateFolder.h Terminal.h OptionalLibraries.h)
set(platform_headers_but_files ${platform_headers})
list(REMOVE_ITEM platform_headers_but_files ${files_headers})
# Qt's widget headers (the ones a layer without widgets may not include).
set(widget_headers QWidget QApplication QtWidgets QDialog QMessageBox QLabel QLineEdit
    QPushButton QFileDialog QTextEdit QGroupBox QStyle QMainWindow QMenu QAction)
# The forms' generated headers belong to ui/.
list(APPEND ui_headers ui_VELKTarlenUnit.h ui_About.h)

set(problems)
function(check layer)
    cmake_parse_arguments(ARG "NO_QT" "" "FORBIDDEN" ${ARGN})
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(src IN LISTS sources)
        file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" inc "${line}")
            get_filename_component(name "${inc}" NAME)
            set(bad "")
            if(ARG_NO_QT AND (inc MATCHES "^Q" OR inc MATCHES "^qt"))
                set(bad "Qt")
            endif()
            if(name IN_LIST ARG_FORBIDDEN)
                set(bad "a header of another layer")
            endif()
            if(bad)
                file(RELATIVE_PATH rel ${SOURCE_DIR} ${src})
                list(APPEND problems "${rel}: #include ${inc} (${bad})")
            endif()
        endforeach()
    endforeach()
    set(problems ${problems} PARENT_SCOPE)
endfunction()

check(content NO_QT FORBIDDEN ${ui_headers} ${controller_headers} ${platform_headers}
    ${results_headers} ${cli_headers})
check(platform FORBIDDEN ${ui_headers} ${controller_headers} ${results_headers} ${cli_headers}
    ${core_headers})
check(results FORBIDDEN ${ui_headers} ${controller_headers} ${platform_headers_but_files} QWidget
    QApplication QtWidgets ${cli_headers} ${core_headers})
check(core FORBIDDEN ${ui_headers} ${controller_headers} ${platform_headers_but_files}
    ${cli_headers} ${widget_headers})
check(ui FORBIDDEN ${controller_headers} ${results_headers} ${cli_headers} ${core_headers})
check(controller FORBIDDEN ${cli_headers})
check(cli FORBIDDEN ${ui_headers} ${controller_headers} ${platform_headers_but_files}
    ${widget_headers})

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
