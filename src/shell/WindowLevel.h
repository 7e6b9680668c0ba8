#pragma once

class QWidget;

namespace vellumo {

// Window level 1: one above ordinary windows, so the program's windows stay in
// front of other programs' windows.
namespace WindowLevel {

// Keeps the window above others; a visible window stays visible.
void raiseToLevelOne(QWidget *window);

} // namespace WindowLevel
} // namespace vellumo
