# kor_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [POSTGRES] [GUI])
# One GoogleTest executable; its cases are listed by ctest at test time
# (PRE_TEST), so a binary that needs a server never breaks the build.
# POSTGRES: the cases share the one test server, so ctest runs them one
# binary at a time. GUI: widgets under the offscreen platform.
function(kor_add_gtest name)
  cmake_parse_arguments(ARG "POSTGRES;GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/GTestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kor_testsupport GTest::gtest GTest::gmock)
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(ARG_POSTGRES)
    list(APPEND props RESOURCE_LOCK postgres)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
