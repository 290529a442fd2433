#pragma once
// Everything a program needs of the headless host core to build forms and controls. The
// window side (application loop, SDL2 backend) is <host/window/application.h>.

#include "host/controls/control.h"
#include "host/controls/custom_label.h"
#include "host/controls/form.h"
#include "host/controls/graphic_control.h"
#include "host/controls/timer.h"
#include "host/controls/win_control.h"
#include "host/controls/window_backend.h"
#include "host/core/color.h"
#include "host/core/component.h"
#include "host/core/cursor.h"
#include "host/core/message_text.h"
#include "host/core/notes.h"
#include "host/core/types.h"
#include "host/graphics/canvas.h"
#include "host/graphics/font.h"
#include "host/graphics/font_face.h"
#include "host/graphics/font_handle.h"
