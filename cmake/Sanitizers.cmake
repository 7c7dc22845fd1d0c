# AddressSanitizer and UndefinedBehaviorSanitizer over the whole build, and the
# coverage hooks libFuzzer needs when the fuzz targets are built too.
option(SORIKAI_SANITIZE "Build everything with ASan and UBSan" OFF)
option(SORIKAI_BUILD_FUZZ "Build the libFuzzer targets (clang, implies SORIKAI_SANITIZE)" OFF)

if(SORIKAI_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SORIKAI_BUILD_FUZZ needs clang (libFuzzer)")
  endif()
  set(SORIKAI_SANITIZE ON)
endif()

if(SORIKAI_SANITIZE)
  # Any UB report fails the run instead of scrolling past.
  set(sorikai_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sorikai_sanitize_flags})
  add_link_options(-fsanitize=address,undefined)
  if(SORIKAI_BUILD_FUZZ)
    # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
