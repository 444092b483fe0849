# The rooms' rules (ARCHITECTURE.md), checked by the test room_rules (cmake -P): the rooms below the
# windows link nothing of the windows and no widget, directly or through another library; the rules and
# the receipts include no header of the shell, the window templates or a window's room.
#
#   -DKZ_SOURCE_DIR=<the folder holding the rooms, src/>
#   -DKZ_LINKS=<the file the configure step wrote (RoomLinks.cmake): what each room below the windows
#              reaches through its links, set(KZ_REACHED_<library> ...)>
# Given for the check's own tests, otherwise the rules below:
#   -DKZ_GUARDED=<rooms whose includes are read>  -DKZ_ALLOWED=<library folders they may include>
#   -DKZ_FORBIDDEN=<rooms they may not include>
cmake_minimum_required(VERSION 3.25)

# The rooms below the windows and the libraries of the project each may reach through its links.
set(KZ_BELOW_WINDOWS kz_platform kz_db kz_books kz_receipts kz_web kz_import_readers)
set(KZ_MAY_LINK_kz_platform)
set(KZ_MAY_LINK_kz_db kz_platform)
set(KZ_MAY_LINK_kz_books kz_db kz_platform)
set(KZ_MAY_LINK_kz_receipts kz_books kz_db kz_platform)
set(KZ_MAY_LINK_kz_web kz_books kz_db kz_platform)
set(KZ_MAY_LINK_kz_import_readers kz_db kz_platform)
# The parts of Qt a room without a display may use; every other part (Gui, Widgets, PrintSupport,
# Multimedia, Charts ...) is the windows'.
set(KZ_QT_WITHOUT_DISPLAY Core Sql Network Platform CorePrivate SqlPrivate NetworkPrivate)
# The rooms whose files are read, what they may include and what they may not.
if(NOT DEFINED KZ_GUARDED)
    set(KZ_GUARDED books receipts)
endif()
if(NOT DEFINED KZ_ALLOWED)
    set(KZ_ALLOWED books receipts db platform)
endif()
if(NOT DEFINED KZ_FORBIDDEN)
    set(KZ_FORBIDDEN shell forms circulation members admin)
endif()
foreach(list KZ_GUARDED KZ_ALLOWED KZ_FORBIDDEN)
    string(REPLACE "," ";" ${list} "${${list}}")
endforeach()
foreach(argument KZ_SOURCE_DIR KZ_LINKS)
    if(NOT DEFINED ${argument})
        message(FATAL_ERROR "RoomCheck.cmake: ${argument} is not given")
    endif()
endforeach()

set(faults)

# ---- the links
include("${KZ_LINKS}")
foreach(room IN LISTS KZ_BELOW_WINDOWS)
    foreach(library IN LISTS KZ_REACHED_${room})
        if(library MATCHES "^kz_" AND NOT library IN_LIST KZ_MAY_LINK_${room})
            list(APPEND faults "  ${room} links ${library}")
        elseif(library MATCHES "^Qt6?::(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST KZ_QT_WITHOUT_DISPLAY)
            list(APPEND faults "  ${room} links ${library}")
        endif()
    endforeach()
endforeach()

# ---- the includes
# The library folders of a room: the room itself or, for a room of several libraries (circulation), each
# folder under it with a CMakeLists.txt. The compiler looks for an include in each of them.
function(kz_library_folders room out)
    set(folders)
    file(GLOB_RECURSE lists LIST_DIRECTORIES false "${KZ_SOURCE_DIR}/${room}/CMakeLists.txt")
    foreach(list IN LISTS lists)
        get_filename_component(folder "${list}" DIRECTORY)
        list(APPEND folders "${folder}")
    endforeach()
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

# The forbidden room a path lies in, or nothing.
function(kz_forbidden_room_of path out)
    set(${out} "" PARENT_SCOPE)
    foreach(room IN LISTS KZ_FORBIDDEN)
        set(room_folder "${KZ_SOURCE_DIR}/${room}")
        cmake_path(IS_PREFIX room_folder "${path}" NORMALIZE inside)
        if(inside)
            set(${out} "${room}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

set(allowed_folders)
foreach(room IN LISTS KZ_ALLOWED)
    kz_library_folders(${room} folders)
    list(APPEND allowed_folders ${folders})
endforeach()
set(forbidden_folders)
foreach(room IN LISTS KZ_FORBIDDEN)
    kz_library_folders(${room} folders)
    list(APPEND forbidden_folders ${folders})
endforeach()

# A header is the forbidden room's when the compiler would find it there: beside the including file (a
# path such as "../shell/Messages.h" too), or under one of the forbidden room's libraries and nowhere in
# the rooms the guarded one may include.
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
foreach(room IN LISTS KZ_GUARDED)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false "${KZ_SOURCE_DIR}/${room}/*.h"
         "${KZ_SOURCE_DIR}/${room}/*.cpp")
    foreach(source IN LISTS sources)
        get_filename_component(own_folder "${source}" DIRECTORY)
        file(STRINGS "${source}" lines REGEX "${include_pattern}")
        foreach(line IN LISTS lines)
            string(REGEX MATCH "${include_pattern}" matched "${line}")
            set(kind "${CMAKE_MATCH_1}")
            set(name "${CMAKE_MATCH_2}")
            set(room_found "")
            if(kind STREQUAL "\"" AND EXISTS "${own_folder}/${name}")
                kz_forbidden_room_of("${own_folder}/${name}" room_found)
            else()
                set(allowed FALSE)
                foreach(folder IN LISTS allowed_folders)
                    if(EXISTS "${folder}/${name}")
                        set(allowed TRUE)
                        break()
                    endif()
                endforeach()
                if(NOT allowed)
                    foreach(folder IN LISTS forbidden_folders)
                        if(EXISTS "${folder}/${name}")
                            kz_forbidden_room_of("${folder}/${name}" room_found)
                            break()
                        endif()
                    endforeach()
                endif()
            endif()
            if(room_found)
                file(RELATIVE_PATH shown "${KZ_SOURCE_DIR}" "${source}")
                list(APPEND faults "  ${shown}: ${line} (a header of ${room_found}/)")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n" shown)
    message(FATAL_ERROR "The rooms below the windows link nothing of the windows and no widget, and the "
                        "rules and the receipts include nothing of the shell, the window templates or a "
                        "window's room (ARCHITECTURE.md):\n${shown}")
endif()
message(STATUS "The rooms keep to their rules.")
