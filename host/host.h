#pragma once
// Everything a program needs of the host to build forms and controls.

#include "host/canvas.h"
#include "host/color.h"
#include "host/component.h"
#include "host/control.h"
#include "host/custom_label.h"
#include "host/font.h"
#include "host/font_face.h"
#include "host/font_handle.h"
#include "host/form.h"
#include "host/graphic_control.h"
#include "host/timer.h"
#include "host/types.h"
#include "host/win_control.h"
#include "host/window_backend.h"
