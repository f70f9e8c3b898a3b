// Renders the search window with a search over the sample ledger.
#include "search/search_window.h"
#include "ui/render.h"

#include <QLineEdit>

void renderSearchWindows(const ui::RenderContext& ctx) {
    Tczjlfrm w;
    w.findChild<QLineEdit*>(QStringLiteral("edt1"))->setText(QStringLiteral("餐"));
    w.findNow();
    ui::saveWindowPng(w, ctx, QStringLiteral("czjlfrm"));
    Tczjlfrm empty;
    ui::saveWindowPng(empty, ctx, QStringLiteral("czjlfrm-empty"));
}
