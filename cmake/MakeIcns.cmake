# Draws the Mac bundle icon from the SVG: every size an .iconset holds, then iconutil packs
# them into one .icns. macOS only (iconutil); rsvg-convert comes from librsvg.
# Usage: cmake -DSVG=icon.svg -DICNS=out.icns -DRSVG=/path/to/rsvg-convert -P MakeIcns.cmake

get_filename_component(name "${ICNS}" NAME_WE)
get_filename_component(folder "${ICNS}" DIRECTORY)
set(iconset "${folder}/${name}.iconset")
file(REMOVE_RECURSE "${iconset}")
file(MAKE_DIRECTORY "${iconset}")

function(draw pixels file)
    execute_process(COMMAND "${RSVG}" -w ${pixels} -h ${pixels} -o "${iconset}/${file}" "${SVG}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "rsvg-convert could not draw ${file}: ${status}")
    endif()
endfunction()

foreach(size 16 32 128 256 512)
    math(EXPR double "${size} * 2")
    draw(${size} "icon_${size}x${size}.png")
    draw(${double} "icon_${size}x${size}@2x.png")
endforeach()

execute_process(COMMAND iconutil --convert icns --output "${ICNS}" "${iconset}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "iconutil could not make ${ICNS}: ${status}")
endif()
