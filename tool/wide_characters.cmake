# Writes OUTPUT, a C++ header: the code points a terminal gives two columns,
# as sorted ranges that neither overlap nor touch. Taken from Unicode's own
# data: East Asian Width W or F (EAST_ASIAN_WIDTH, EastAsianWidth.txt, which
# lists the reserved code points of the CJK blocks too), emoji shown as emoji
# by default (EMOJI_DATA, emoji-data.txt, Emoji_Presentation), and the code
# points that emoji-data.txt reserves for emoji to come: a newer terminal
# draws the emoji later versions put there two columns wide, and a table
# from an older Unicode must not count them as one.
#
#   cmake -DEAST_ASIAN_WIDTH=... -DEMOJI_DATA=... -DOUTPUT=... -P wide_characters.cmake

# Both the older "2E80..2E99;W" and the newer "2E80..2E99 ; W" forms.
set(code_points "^[0-9A-F]+(\\.\\.[0-9A-F]+)? *; *")
file(STRINGS "${EAST_ASIAN_WIDTH}" widths REGEX "${code_points}[WF] ")
file(STRINGS "${EMOJI_DATA}" emoji REGEX "${code_points}Emoji_Presentation ")
file(STRINGS "${EMOJI_DATA}" reserved ENCODING UTF-8
  REGEX "${code_points}Extended_Pictographic *#.*\\) +<reserved-[0-9A-F]+>(\\.\\.<reserved-[0-9A-F]+>)?$")
if(NOT widths OR NOT emoji)
  message(FATAL_ERROR "No wide characters in ${EAST_ASIAN_WIDTH} or ${EMOJI_DATA}")
endif()

# Six digits each, so that sorting the text sorts the code points.
function(six_digits hex out)
  string(LENGTH "${hex}" length)
  math(EXPR zeros "6 - ${length}")
  string(REPEAT "0" ${zeros} padding)
  set(${out} "${padding}${hex}" PARENT_SCOPE)
endfunction()

set(ranges)
foreach(line IN LISTS widths emoji reserved)
  string(REGEX MATCH "^([0-9A-F]+)(\\.\\.([0-9A-F]+))?" range "${line}")
  set(first ${CMAKE_MATCH_1})
  set(last ${CMAKE_MATCH_3})
  if(NOT last)
    set(last ${first})
  endif()
  six_digits(${first} first)
  six_digits(${last} last)
  list(APPEND ranges "${first}-${last}")
endforeach()
list(SORT ranges)

# Ranges that overlap or touch become one: the lookup's binary search
# needs each code point in at most one.
set(merged)
set(open_first -1)
set(open_last -2)
foreach(range IN LISTS ranges ITEMS END)
  if(range STREQUAL "END")
    set(first 0x7FFFFFFF)
    set(last 0x7FFFFFFF)
  else()
    string(REPLACE "-" ";" range ${range})
    list(GET range 0 first)
    list(GET range 1 last)
    math(EXPR first "0x${first}")
    math(EXPR last "0x${last}")
  endif()
  math(EXPR touches "${open_last} + 1")
  if(first LESS_EQUAL touches)
    if(last GREATER open_last)
      set(open_last ${last})
    endif()
  else()
    if(open_first GREATER_EQUAL 0)
      math(EXPR open_first "${open_first}" OUTPUT_FORMAT HEXADECIMAL)
      math(EXPR open_last "${open_last}" OUTPUT_FORMAT HEXADECIMAL)
      string(APPEND merged "    {${open_first}, ${open_last}},\n")
    endif()
    set(open_first ${first})
    set(open_last ${last})
  endif()
endforeach()

file(WRITE "${OUTPUT}.new"
  "// Written by tool/wide_characters.cmake from Unicode's data: do not edit.\n"
  "#pragma once\n\n"
  "struct WideRange {\n    long first;\n    long last;\n};\n\n"
  "// The code points a terminal gives two columns, sorted.\n"
  "inline constexpr WideRange wide_characters[] = {\n${merged}};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
