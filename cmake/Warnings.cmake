# One interface target carries the warning set; CI turns them into errors.
add_library(markora_warnings INTERFACE)
target_compile_options(markora_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wswitch-enum
  $<$<BOOL:${MARKORA_WERROR}>:-Werror>)
