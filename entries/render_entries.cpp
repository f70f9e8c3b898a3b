// Renders the windows of income and expense with sample data (the render command).
#include "entries/classification_window.h"
#include "entries/entry_browser.h"
#include "entries/entry_correct_window.h"
#include "entries/entry_record_window.h"
#include "ui/footer_grid.h"
#include "ui/render.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Each window is built inside its own block and saved as a PNG under the given name. Leaving the
// block destroys the window before the next one is built.
void renderClassificationWindows(const ui::RenderContext& ctx) {
    {
        TSRCLASSfrm SRCLASSfrm;
        ui::saveWindowPng(SRCLASSfrm, ctx, QStringLiteral("income_classification"));
    }
    {
        // The second Category, to show a list with its selection further down.
        Tzcclassfrm zcclassfrm;
        // Row 1 is the second entry of the list. The selection is made before the picture is
        // taken, so the saved image shows it.
        auto* lst1 = zcclassfrm.findChild<QListWidget*>(QStringLiteral("lst1"));
        lst1->setCurrentRow(1);
        ui::saveWindowPng(zcclassfrm, ctx, QStringLiteral("expense_classification"));
    }
}

void renderEntryWindows(const ui::RenderContext& ctx) {
    {
        Tsrfrm srfrm;
        ui::saveWindowPng(srfrm, ctx, QStringLiteral("income_browser"));
        // The correction window opens on the browser's current record, so its picture shows the
        // same sample row that the browser picture has selected.
        Tupdatesrfrm updatesrfrm(srfrm.grid()->currentRecord());
        ui::saveWindowPng(updatesrfrm, ctx, QStringLiteral("income_correction"));
    }
    {
        Tzcfrm zcfrm;
        ui::saveWindowPng(zcfrm, ctx, QStringLiteral("expense_browser"));
        Tupdatezcfrm updatezcfrm(zcfrm.grid()->currentRecord());
        ui::saveWindowPng(updatezcfrm, ctx, QStringLiteral("expense_correction"));
    }
    {
        Taddsrfrm addsrfrm;
        // A sample amount goes into edt1 and a sample remark into edt2, so the picture shows a
        // filled-in recording form.
        addsrfrm.findChild<QLineEdit*>(QStringLiteral("edt1"))->setText(QStringLiteral("8500"));
        addsrfrm.findChild<QLineEdit*>(QStringLiteral("edt2"))->setText(QStringLiteral("六月工资"));
        ui::saveWindowPng(addsrfrm, ctx, QStringLiteral("income_recording"));
    }
    {
        Taddzcfrm addzcfrm;
        addzcfrm.findChild<QLineEdit*>(QStringLiteral("edt1"))->setText(QStringLiteral("28.5"));
        // This one window is saved twice: first with its default account, then after cbb3 is
        // switched to the card account.
        ui::saveWindowPng(addzcfrm, ctx, QStringLiteral("expense_recording"));
        // Paid by card: the balance label shows the debt and what may still be spent.
        auto* account = addzcfrm.findChild<QComboBox*>(QStringLiteral("cbb3"));
        account->setCurrentIndex(account->findText(QStringLiteral("信用卡")));
        ui::saveWindowPng(addzcfrm, ctx, QStringLiteral("expense_recording_credit"));
    }
}

} // namespace

// The classification windows are rendered first, then the browsers, correction windows and
// recording windows.
void renderEntriesWindows(const ui::RenderContext& ctx) {
    renderClassificationWindows(ctx);
    renderEntryWindows(ctx);
}
