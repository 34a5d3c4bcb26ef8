# Writes one of the two lit scene fragment programs from their shared source:
#   cmake -DSOURCE=<TRLitFragmentShader.glsl> -DVARIANT=main|cartoon -DOUTPUT=<file> -P GenerateLitShader.cmake
# Lines marked "//?<variant>" belong to that variant only (the mark and one
# following blank are dropped); the source's own preface, up to its first
# blank line, is not written.
foreach(argument IN ITEMS SOURCE VARIANT OUTPUT)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "GenerateLitShader: ${argument} is not set")
  endif()
endforeach()
if(VARIANT STREQUAL "main")
  set(other "cartoon")
elseif(VARIANT STREQUAL "cartoon")
  set(other "main")
else()
  message(FATAL_ERROR "GenerateLitShader: unknown variant '${VARIANT}'")
endif()

file(READ "${SOURCE}" text)
string(FIND "${text}" "\n\n" preface)
if(preface EQUAL -1)
  message(FATAL_ERROR "GenerateLitShader: ${SOURCE} has no preface")
endif()
math(EXPR body "${preface} + 2")
string(SUBSTRING "${text}" ${body} -1 text)
string(REGEX REPLACE "//\\?${other}[^\n]*\n" "" text "${text}")
string(REGEX REPLACE "//\\?${VARIANT} ?" "" text "${text}")

file(WRITE "${OUTPUT}" "${text}")
