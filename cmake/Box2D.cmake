# Box2D 2.4.1 from Debian's source package, built here as a static library with
# our settings (see cmake/box2d/b2_user_settings.h). tools/setup.sh fetches the
# sources into DRIBBO_BOX2D_DIR and patches b2_common.h; assertions stay on.
if(NOT EXISTS "${DRIBBO_BOX2D_DIR}/src/dynamics/b2_world.cpp")
  message(FATAL_ERROR "Box2D sources missing in ${DRIBBO_BOX2D_DIR}: run tools/setup.sh first")
endif()
file(GLOB_RECURSE BOX2D_SOURCES "${DRIBBO_BOX2D_DIR}/src/*.cpp")
add_library(box2d STATIC ${BOX2D_SOURCES})
target_include_directories(box2d SYSTEM PUBLIC
  "${CMAKE_SOURCE_DIR}/cmake/box2d" "${DRIBBO_BOX2D_DIR}/include")
target_include_directories(box2d PRIVATE "${DRIBBO_BOX2D_DIR}/src")
target_compile_definitions(box2d PUBLIC B2_USER_SETTINGS)
# Release builds must not drop the library's assertions.
target_compile_options(box2d PRIVATE -UNDEBUG -w)
# b2Joint::Destroy reads the joint's type after running its destructor, which
# the sanitizer's dynamic-type check reports on every joint destroyed; the
# library is called as it is, so that one check is off for it alone.
if(DRIBBO_SANITIZE)
  target_compile_options(box2d PRIVATE -fno-sanitize=vptr)
endif()
