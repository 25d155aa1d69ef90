# Build settings of this repository. The functions that build applications
# and tests are the kit's own (TrovaskApplication.cmake, installed with it).
include(TrovaskApplication)

# The sanitizer build instruments every target the build compiles, ours and
# any built from source beside them, so that instrumented and uninstrumented
# code never mix: the one place where flags are set for the whole build.
if(TROVASK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
