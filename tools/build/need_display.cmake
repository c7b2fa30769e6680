# Passes when there is an X display for Wine's windows; else fails and says how to
# get one. The tests that open real windows require it, so that without a display
# CTest says so once instead of failing each of them on its own.
set(display "$ENV{DISPLAY}")
set(how "these tests open real windows under Wine: run them on a virtual display, as make check-windows does: xvfb-run -a ctest --preset windows")
if(display STREQUAL "")
  message(FATAL_ERROR "no display (DISPLAY is not set); ${how}")
endif()
# A local display :N is the socket /tmp/.X11-unix/XN.
if(display MATCHES "^:([0-9]+)")
  if(NOT EXISTS "/tmp/.X11-unix/X${CMAKE_MATCH_1}")
    message(FATAL_ERROR "no display: DISPLAY is ${display}, but no X server listens there; ${how}")
  endif()
endif()
message("display ${display}")
