# kor_model_library(NAME sources...): a library below the windows. It never
# links Qt Widgets, and a build step refuses any Qt Widgets header in its own
# files (<QWidget> and <QtWidgets/QWidget> alike), since the Qt include root
# would otherwise let one through. Its files build with QT_NO_CAST_FROM_ASCII,
# so no text is made from bytes by an implicit conversion.
get_target_property(_kor_widgets_inc Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
foreach(_dir IN LISTS _kor_widgets_inc)
  if(_dir MATCHES "/QtWidgets$")
    set(KOR_QTWIDGETS_DIR ${_dir})
  endif()
endforeach()

function(kor_model_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set(files)
  foreach(src IN LISTS ARGN)
    list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.nowidgets)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" -DWIDGETS_DIR=${KOR_QTWIDGETS_DIR} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckNoWidgets.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckNoWidgets.cmake
    COMMENT "Checking ${name} for Qt Widgets headers" VERBATIM)
  add_custom_target(${name}_nowidgets DEPENDS ${stamp})
  add_dependencies(${name} ${name}_nowidgets)
endfunction()

# kor_ui_library(NAME sources...): windows bound to the models below them.
function(kor_ui_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Widgets)
endfunction()
