# Writes the Debian changelog of the packages from docs/CHANGES.md, run as a script:
#   cmake -DCHANGES=docs/CHANGES.md -DOUTPUT=changelog -DSOURCE=korimba -DVERSION=9.7.0
#         -DMAINTAINER="Name <address>" -DEPOCH=seconds -P debian_changelog.cmake
#
# The packages are native (the program's developers make them), so the changelog that Debian's
# tools read, /usr/share/doc/<package>/changelog.gz, is the history of the program itself, in the
# Debian changelog format: one entry for this version holding every section of CHANGES.md, newest
# first, as one item each ("* heading: text"), wrapped to 80 columns. EPOCH (seconds since 1970,
# UTC) is the entry's date, so that the same sources give the same file.

foreach(required CHANGES OUTPUT SOURCE VERSION MAINTAINER EPOCH)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "debian_changelog.cmake: ${required} is not given")
  endif()
endforeach()

# Appends the words of TEXT to LINES as lines of at most 80 columns: the first begins with FIRST,
# the others with REST.
function(wrap_words lines_var text first rest)
  set(lines ${${lines_var}})
  string(REGEX REPLACE "[ \t\n]+" ";" words "${text}")
  set(line "${first}")
  set(line_has_word FALSE)
  foreach(word IN LISTS words)
    if(word STREQUAL "")
      continue()
    endif()
    if(line_has_word)
      set(candidate "${line} ${word}")
    else()
      set(candidate "${line}${word}")
    endif()
    string(LENGTH "${candidate}" length)
    if(length GREATER 80 AND line_has_word)
      list(APPEND lines "${line}")
      set(line "${rest}${word}")
    else()
      set(line "${candidate}")
    endif()
    set(line_has_word TRUE)
  endforeach()
  if(line_has_word)
    list(APPEND lines "${line}")
  endif()
  set(${lines_var} "${lines}" PARENT_SCOPE)
endfunction()

# The sections: a "## " heading and the prose under it, up to the next heading. The text before
# the first heading says how the file is kept and is not a change. Semicolons and square
# brackets, which CMake's lists would take as their own, stand as control characters until the
# file is written.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
file(READ ${CHANGES} text)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "[" "${open_bracket}" text "${text}")
string(REPLACE "]" "${close_bracket}" text "${text}")
string(REPLACE "\n" ";" source_lines "${text}")
set(items "")
set(heading "")
set(body "")
foreach(source_line IN LISTS source_lines)
  if(source_line MATCHES "^## (.*)$")
    if(NOT heading STREQUAL "")
      wrap_words(items "${heading}: ${body}" "  * " "    ")
    endif()
    set(heading "${CMAKE_MATCH_1}")
    set(body "")
  elseif(NOT heading STREQUAL "")
    string(APPEND body " ${source_line}")
  endif()
endforeach()
if(NOT heading STREQUAL "")
  wrap_words(items "${heading}: ${body}" "  * " "    ")
endif()
if(items STREQUAL "")
  message(FATAL_ERROR "debian_changelog.cmake: ${CHANGES} has no \"## \" section")
endif()

# The date as RFC 5322 wants it, with English day and month names whatever the locale.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
string(TIMESTAMP weekday "%w" UTC)
string(TIMESTAMP month "%m" UTC)
string(TIMESTAMP day_time "%d @MONTH@ %Y %H:%M:%S +0000" UTC)
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday} weekday_name)
math(EXPR month_index "${month} - 1")
list(GET months ${month_index} month_name)
string(REPLACE "@MONTH@" "${month_name}" day_time "${day_time}")

string(JOIN "\n" changes ${items})
string(REPLACE "${semicolon}" ";" changes "${changes}")
string(REPLACE "${open_bracket}" "[" changes "${changes}")
string(REPLACE "${close_bracket}" "]" changes "${changes}")
file(WRITE ${OUTPUT}
     "${SOURCE} (${VERSION}) unstable; urgency=medium\n\n${changes}\n\n"
     " -- ${MAINTAINER}  ${weekday_name}, ${day_time}\n")
