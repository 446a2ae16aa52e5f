# Builds the bundled listings OUTPUT from CSV with TOOL (roamr-data), which writes the sidecar
# beside them. A reproducible package build sets SOURCE_DATE_EPOCH, and cpack then gives every
# packaged file that time: the listings get it before the sidecar is written again, so that the
# installed sidecar still matches them.
execute_process(COMMAND ${TOOL} build ${CSV} -o ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "roamr-data build failed")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} ${OUTPUT} RESULT_VARIABLE status)
  if(status EQUAL 0)
    execute_process(COMMAND ${TOOL} index ${OUTPUT} RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot give ${OUTPUT} the time SOURCE_DATE_EPOCH")
  endif()
endif()
