#pragma once

// Dots per inch as a per-monitor aware window sees them. The functions for
// them came with Windows 10 version 1607; on an earlier Windows the system's
// dpi, which is then every monitor's, stands in.

#include <windows.h>

namespace plomvar {

UINT WindowDpi(HWND window);

// The system's dpi: the primary monitor's when the session began.
UINT SystemDpi();

// The outer size of a window whose client area is `client` pixels, at `dpi`.
SIZE OuterSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

// The desktop's font for messages and controls, at `dpi`.
LOGFONTW MessageFont(UINT dpi);

// A size the system sets (SM_CXICON, SM_CXSMICON, ...) at `dpi`.
int SystemMetricAt(int metric, UINT dpi);

}  // namespace plomvar
