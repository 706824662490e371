# The layering of the libraries, checked from three sides:
#  1. the table below, in which a library names only libraries above it, so that the
#     dependencies cannot form a cycle;
#  2. every #include of src/ and every link of a library or program, against that table: a
#     library includes only headers of itself and of libraries it links by name, every header
#     of src/ belongs to a library, and only the Qt platform and the window include Qt;
#  3. the compiler: a core library's include path reaches no header of the platform and no Qt
#     header, while its own headers compile.
#
# Run by CTest as cmake -P with MANIFEST (written when the build is configured), INCLUDES (a
# folder with one file of include directories per core library), SOURCE_DIR, BINARY_DIR and CXX.

cmake_minimum_required(VERSION 3.25)

# Each entry: a library or program, then the libraries its sources may include and it may link.
# A library may name only libraries listed before it.
set(core korimba_text korimba_geodesy korimba_grids korimba_conversion korimba_fileconv
    korimba_gisfiles korimba_mapsheets korimba_settings)
# Dialogs learn the program's folder and today's date through the Platform interface, so they
# name the dialog layer only; the main window and the programs name the system part too.
set(dialogLayer korimba_platform)
set(tools korimba_tool_maidenhead korimba_tool_utm_zone korimba_tool_convergence korimba_tool_ang
    korimba_tool_preferences korimba_tool_units korimba_tool_info)
# Spaces, not semicolons, inside one entry.
list(JOIN core " " core)
list(JOIN dialogLayer " " dialogLayer)
set(table
  "korimba_text"
  "korimba_geodesy korimba_text"
  "korimba_grids korimba_geodesy korimba_text"
  "korimba_conversion korimba_grids korimba_geodesy korimba_text"
  "korimba_fileconv korimba_conversion korimba_grids korimba_geodesy korimba_text"
  "korimba_gisfiles korimba_fileconv korimba_conversion korimba_grids korimba_geodesy korimba_text"
  "korimba_mapsheets korimba_conversion korimba_grids korimba_geodesy korimba_text"
  "korimba_settings korimba_text"
  "korimba_system korimba_text"
  "korimba_options korimba_text"
  "korimba_platform korimba_system korimba_text"
  "korimba_qt_platform korimba_platform korimba_system korimba_settings korimba_text"
  "korimba_scripted_platform korimba_platform korimba_system korimba_text"
  "korimba_fileconv_ui ${core} ${dialogLayer}"
  "korimba_mapsheets_ui korimba_fileconv_ui ${core} ${dialogLayer}")
foreach(tool IN LISTS tools)
  list(APPEND table "${tool} ${core} ${dialogLayer}")
endforeach()
list(JOIN tools " " tools)
list(APPEND table
  "korimba_main_window korimba_fileconv_ui korimba_mapsheets_ui ${tools} ${core} ${dialogLayer}
   korimba_system"
  "korimba_cli korimba_options ${core} korimba_system"
  "korimba-gis korimba_cli ${core}"
  "korimba-convert korimba_cli ${core} korimba_system"
  "korimba-mapsheets korimba_options ${core} korimba_system"
  "korimba korimba_main_window korimba_qt_platform korimba_fileconv_ui korimba_mapsheets_ui
   ${tools} ${core} ${dialogLayer} korimba_system")
# The only ones that may include Qt and link it.
set(qtUsers korimba_qt_platform korimba)
# Linked by anything: the warning flags and the generated version header.
set(everywhere korimba_warnings korimba_version)

include(${MANIFEST})
set(problems "")

# 1. The table names each one once, and only ones before it.
set(listed "")
foreach(entry IN LISTS table)
  string(REGEX REPLACE "[ \n]+" ";" entry "${entry}")
  list(POP_FRONT entry unit)
  if(unit IN_LIST listed)
    list(APPEND problems "${unit} is in the layer table twice")
  endif()
  foreach(dependency IN LISTS entry)
    if(NOT dependency IN_LIST listed)
      list(APPEND problems "${unit} may use ${dependency}, which is not above it in the table")
    endif()
  endforeach()
  set(allowed_${unit} ${entry})
  list(APPEND listed ${unit})
endforeach()
foreach(target IN LISTS KORIMBA_TARGETS)
  if(NOT target IN_LIST listed)
    list(APPEND problems "${target} is not in the layer table")
  endif()
endforeach()

# Which library offers each header, and which files each library is made of.
foreach(pair IN LISTS KORIMBA_HEADER_OWNERS)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 header)
  list(GET pair 1 owner)
  set(owner_${header} ${owner})
  list(APPEND KORIMBA_FILES_${owner} ${SOURCE_DIR}/src/${header})
endforeach()

# Every header of src/ belongs to a library.
file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h)
foreach(header IN LISTS headers)
  if(NOT DEFINED owner_${header})
    list(APPEND problems "src/${header} is in no library's HEADERS or PRIVATE_HEADERS")
  endif()
endforeach()

# 2. Includes and links against the table.
foreach(unit IN LISTS KORIMBA_TARGETS)
  set(may ${unit} ${allowed_${unit}})
  foreach(file IN LISTS KORIMBA_FILES_${unit})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header
                           "${line}")
      if(line MATCHES "\"" AND header MATCHES "/")
        if(NOT DEFINED owner_${header})
          list(APPEND problems "${shown} includes ${header}, which no library offers")
        elseif(NOT owner_${header} IN_LIST may)
          list(APPEND problems "${shown} (${unit}) includes ${header} of ${owner_${header}}")
        elseif(NOT owner_${header} STREQUAL unit AND
               NOT owner_${header} IN_LIST KORIMBA_LINKS_${unit})
          list(APPEND problems
               "${shown} (${unit}) includes ${header} of ${owner_${header}} without linking it")
        endif()
      elseif(header MATCHES "^Q" AND NOT unit IN_LIST qtUsers)
        list(APPEND problems "${shown} (${unit}) includes the Qt header ${header}")
      endif()
    endforeach()
  endforeach()
  foreach(link IN LISTS KORIMBA_LINKS_${unit})
    if(link MATCHES "^korimba" AND NOT link IN_LIST may AND NOT link IN_LIST everywhere)
      list(APPEND problems "${unit} links ${link}")
    elseif(link MATCHES "^Qt" AND NOT unit IN_LIST qtUsers)
      list(APPEND problems "${unit} links ${link}")
    endif()
  endforeach()
endforeach()

# 3. What a core library's own sources can reach.
string(REPLACE " " ";" core "${core}")
foreach(library IN LISTS core)
  file(STRINGS ${INCLUDES}/${library}.txt directories)
  set(flags "")
  foreach(directory IN LISTS directories)
    list(APPEND flags "-I${directory}")
  endforeach()
  # The library's own first header compiles: the probe fails for the right reason only.
  set(own "")
  foreach(pair IN LISTS KORIMBA_HEADER_OWNERS)
    if(pair MATCHES "^(.+)=${library}$" AND own STREQUAL "")
      set(own ${CMAKE_MATCH_1})
    endif()
  endforeach()
  foreach(probe "\"${own}\";0" "\"platform/platform.h\";1" "\"platform/program_folder.h\";1"
                "<QObject>;1" "<QtCore/QObject>;1")
    list(GET probe 0 header)
    list(GET probe 1 mustFail)
    set(source ${BINARY_DIR}/layering/probe_${library}.cpp)
    file(WRITE ${source} "#include ${header}\n")
    execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only ${flags} ${source}
                    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # Failing is not enough: the probed header itself must be the one not found (GCC's and
    # Clang's words), not some header it includes in turn.
    string(REGEX REPLACE "^[<\"](.*)[>\"]$" "\\1" name "${header}")
    string(FIND "${out}" "${name}: No such file" gcc)
    string(FIND "${out}" "'${name}' file not found" clang)
    if(mustFail AND (NOT failed OR (gcc EQUAL -1 AND clang EQUAL -1)))
      list(APPEND problems "${library} can reach ${header}")
    elseif(NOT mustFail AND failed)
      list(APPEND problems "${library} cannot include its own ${header}:\n${out}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The layering is broken:\n  ${text}")
endif()
list(LENGTH KORIMBA_TARGETS count)
message(STATUS "${count} libraries and programs keep to the layer table")
