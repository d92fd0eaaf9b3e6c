// The handles of the drawing layer.
#pragma once

using HDC = struct DeviceContextHandle*;
using HFONT = struct FontHandle*;
using HICON = struct IconHandle*;
