# cmake -DROOT=<repository> [-DOUT=<file>] -P source-id.cmake
# The digest of every source a build compiles (file names and contents): written to OUT (replaced whole)
# or printed.  scripts/build leaves it beside the modules; scripts/sanitize borrows modules only when the
# digest of their build is that of the sources it builds itself.
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/src/* ${ROOT}/tests/*.cpp)
list(APPEND files CMakeLists.txt)
list(SORT files)
set(all "")
foreach(f ${files})
  file(SHA256 ${ROOT}/${f} h)
  string(APPEND all "${f} ${h}\n")
endforeach()
string(SHA256 id "${all}")
if(OUT)
  file(WRITE ${OUT}.tmp "${id}\n")
  file(RENAME ${OUT}.tmp ${OUT})
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${id})
endif()
