# The program's data tree: the presets and swatch pictures under Model/ and
# the label font, placed beside the binaries, where the program and the
# tests look for them (the tests run in that folder).
set(TANDREL_DATA_SOURCE ${CMAKE_SOURCE_DIR}/Model)
if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  set(TANDREL_DATA_OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
else()
  set(TANDREL_DATA_OUTPUT ${CMAKE_BINARY_DIR}/bin)
endif()

file(GLOB_RECURSE TANDREL_DATA_FILES CONFIGURE_DEPENDS RELATIVE ${TANDREL_DATA_SOURCE} ${TANDREL_DATA_SOURCE}/*)
# The folders' READMEs are for the repository's readers: beside the binaries
# the library browser would show them among the presets and pictures.
list(FILTER TANDREL_DATA_FILES EXCLUDE REGEX "(^|/)README[.]md$")
set(TANDREL_DATA_OUTPUTS)
foreach(relative IN LISTS TANDREL_DATA_FILES)
  set(target ${TANDREL_DATA_OUTPUT}/Model/${relative})
  add_custom_command(
    OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TANDREL_DATA_SOURCE}/${relative} ${target}
    DEPENDS ${TANDREL_DATA_SOURCE}/${relative}
    COMMENT "Placing Model/${relative}"
    VERBATIM)
  list(APPEND TANDREL_DATA_OUTPUTS ${target})
endforeach()

# Debian's fonts-nanum; the text drawers fall back to other fonts without it.
set(TANDREL_LABEL_FONT /usr/share/fonts/truetype/nanum/NanumGothic.ttf)
if(EXISTS ${TANDREL_LABEL_FONT})
  add_custom_command(
    OUTPUT ${TANDREL_DATA_OUTPUT}/nanumgothic.ttf
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TANDREL_LABEL_FONT} ${TANDREL_DATA_OUTPUT}/nanumgothic.ttf
    DEPENDS ${TANDREL_LABEL_FONT}
    COMMENT "Placing nanumgothic.ttf"
    VERBATIM)
  list(APPEND TANDREL_DATA_OUTPUTS ${TANDREL_DATA_OUTPUT}/nanumgothic.ttf)
else()
  message(WARNING "NanumGothic.ttf not found (package fonts-nanum); labels will use fallback fonts")
endif()

add_custom_target(TandrelDataTree ALL DEPENDS ${TANDREL_DATA_OUTPUTS})

# The GLSL programs of the 3D scene, read at run time from "Source/Shader/"
# beside the binaries.
set(TANDREL_SHADER_SOURCE ${CMAKE_SOURCE_DIR}/Source/Shader)
file(GLOB TANDREL_SHADER_FILES CONFIGURE_DEPENDS RELATIVE ${TANDREL_SHADER_SOURCE} ${TANDREL_SHADER_SOURCE}/*.h)
set(TANDREL_SHADER_OUTPUTS)
foreach(relative IN LISTS TANDREL_SHADER_FILES)
  set(target ${TANDREL_DATA_OUTPUT}/Source/Shader/${relative})
  add_custom_command(
    OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TANDREL_SHADER_SOURCE}/${relative} ${target}
    DEPENDS ${TANDREL_SHADER_SOURCE}/${relative}
    COMMENT "Placing Source/Shader/${relative}"
    VERBATIM)
  list(APPEND TANDREL_SHADER_OUTPUTS ${target})
endforeach()
# The two lit fragment programs share one source.
foreach(variant IN ITEMS main cartoon)
  if(variant STREQUAL "main")
    set(target ${TANDREL_DATA_OUTPUT}/Source/Shader/TRFragmentShader.h)
  else()
    set(target ${TANDREL_DATA_OUTPUT}/Source/Shader/TRFragmentShaderForCartoon.h)
  endif()
  add_custom_command(
    OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${TANDREL_SHADER_SOURCE}/TRLitFragmentShader.glsl -DVARIANT=${variant}
            -DOUTPUT=${target} -P ${CMAKE_SOURCE_DIR}/cmake/GenerateLitShader.cmake
    DEPENDS ${TANDREL_SHADER_SOURCE}/TRLitFragmentShader.glsl ${CMAKE_SOURCE_DIR}/cmake/GenerateLitShader.cmake
    COMMENT "Writing Source/Shader/${variant} lit fragment program"
    VERBATIM)
  list(APPEND TANDREL_SHADER_OUTPUTS ${target})
endforeach()
add_custom_target(TandrelShaderTree ALL DEPENDS ${TANDREL_SHADER_OUTPUTS})
add_dependencies(TandrelDataTree TandrelShaderTree)

# The generated default avatar joins the data tree.
if(TARGET MannequinData)
  add_dependencies(TandrelDataTree MannequinData)
endif()
# So do the avatar editor's catalogue files made from it.
if(TARGET AvatarCatalogueData)
  add_dependencies(TandrelDataTree AvatarCatalogueData)
endif()
# So does the empty start-up project ("Tandrel.RAze").
if(TARGET StartupProjectData)
  add_dependencies(TandrelDataTree StartupProjectData)
endif()

# Every program and test runner finds the tree however it is built. Only
# their links wait for it, through a stamp written once the tree is whole,
# so that their files compile while the generators run; as a dependency of
# the whole program, the tree held back every compile after the core.
set(TANDREL_DATA_TREE_STAMP ${CMAKE_BINARY_DIR}/TandrelDataTree.stamp)
add_custom_command(
  OUTPUT ${TANDREL_DATA_TREE_STAMP}
  COMMAND ${CMAKE_COMMAND} -E touch ${TANDREL_DATA_TREE_STAMP}
  DEPENDS ${TANDREL_DATA_OUTPUTS} ${TANDREL_SHADER_OUTPUTS} ${TANDREL_GENERATED_DATA}
  VERBATIM)
add_custom_target(TandrelDataTreeStamp DEPENDS ${TANDREL_DATA_TREE_STAMP})
add_dependencies(TandrelDataTreeStamp TandrelDataTree)
function(tandrel_link_after target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARGN})
endfunction()
get_property(listed_consumers GLOBAL PROPERTY TANDREL_DATA_TREE_CONSUMERS)
foreach(consumer IN ITEMS TandrelLoom TandrelCoreTests TandrelGLTests TandrelWidgetTests TandrelAppTests
                          TandrelE2ETests ${listed_consumers})
  if(TARGET ${consumer})
    tandrel_link_after(${consumer} ${TANDREL_DATA_TREE_STAMP})
  endif()
endforeach()

# The application tests start the built program as a second instance and
# for the smoke run; the end-to-end tests start it on their fixtures.
if(TARGET TandrelAppTests AND TARGET TandrelLoom)
  tandrel_link_after(TandrelAppTests $<TARGET_FILE:TandrelLoom>)
endif()
if(TARGET TandrelE2ETests)
  tandrel_link_after(TandrelE2ETests $<TARGET_FILE:TandrelLoom> ${TANDREL_E2E_FIXTURES}/g.zpac)
endif()
