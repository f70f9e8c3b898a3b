// The look every standard window shares: 宋体 10 pt (with CJK fallbacks on systems without it), its
// design size where the screen allows, resizable, centred over the window that opened it.
#pragma once

class QWidget;
class QFont;

namespace ui {

// The program's font: 宋体 where it exists, otherwise the Noto CJK faces, at the given size.
QFont programFont(int pointSize = 10);

// Applies the standard window style to a window from its creation code: the font, a close and a
// maximise button, and the placement of fitWindow when it first shows.
void applyStandardStyle(QWidget* window);

// When the window first shows: its design size (the size it has, or its layout's size hint, when
// larger) at most the screen's usable area, resizable down to its layout's minimum (itself at most
// the usable area: a window too tall for the screen scrolls or packs tighter below its design size),
// centred over the window that opened it (on the screen when there is none) and wholly on the
// screen; its labelled controls named after their labels (nameAfterLabels). Later shows keep
// the user's placement. For windows of their own design that do not take the standard style.
void fitWindow(QWidget* window);

// Centres a window over its opener's window when it has a visible one, otherwise on the screen it is
// shown on; either way it is moved wholly onto the screen's usable area where it fits.
void centreOnScreen(QWidget* window);

// Gives every control of a window that a label names (its buddy) that label's text as its
// accessible name ("日    期：" names the date picker "日期"), unless it has a name of its own. A
// label that shows a value (a balance) keeps the value as its name and gets the caption as its
// description, so a screen reader reads the figure and what it is. The standard style does this
// when a window first shows; windows of their own design call it themselves.
void nameAfterLabels(QWidget* window);

} // namespace ui
