# cmake -DCOST=trovask-cost;... -DIMAGE=NAME.tap -DOPTIONS=taprun options -DMEAN=n -DMOST=n -DWORK=folder
#       -P trovask_cost_check.cmake
# (trovask_cost_test in TrovaskApplication.cmake; installed with the kit)
# Profiles the image with trovask-cost and fails when the image's mean or
# most expensive pass takes more instructions than its budget, showing the
# profile (passes, top functions, host services).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${COST} --top 15 --json ${WORK}/cost.json ${IMAGE} ${OPTIONS}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "trovask-cost on ${IMAGE}: exit status ${code}\n${out}${err}")
endif()
file(READ ${WORK}/cost.json json)
string(JSON mean GET "${json}" per_pass mean)
string(JSON most GET "${json}" per_pass max)
string(JSON at GET "${json}" per_pass max_pass)
# The mean as JSON gives it (one decimal): over the budget when its whole
# part is, or equals it with a fraction.
string(REGEX MATCH "^[0-9]+" mean_whole "${mean}")
set(over "")
if(mean_whole GREATER MEAN OR (mean_whole EQUAL MEAN AND mean MATCHES "\\.0*[1-9]"))
  string(APPEND over "the mean pass takes ${mean} instructions, over its budget of ${MEAN}\n")
endif()
if(most GREATER MOST)
  string(APPEND over "pass ${at} takes ${most} instructions, over its budget of ${MOST}\n")
endif()
if(over)
  # The profile as trovask-cost prints it, then what passed its budget.
  message(NOTICE "${out}")
  message(FATAL_ERROR "${over}")
endif()
message(STATUS "mean ${mean} of ${MEAN}, most ${most} (pass ${at}) of ${MOST} instructions per pass")
