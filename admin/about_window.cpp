// The about window.
#include "admin/about_window.h"
#include "ui_about_window.h"

#include "store/db.h"
#include "store/dmod1.h"
#include "ui/artwork.h"
#include "ui/context_menu.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"

#include <QDate>
#include <QDesktopServices>
#include <QMenu>
#include <QSqlQuery>

namespace {
// When set, this opener replaces the desktop service for opening the donation page; while it is
// empty, openUrl falls back to QDesktopServices.
UrlOpener urlOpener;

bool openUrl(const QUrl& url) {
    return urlOpener ? urlOpener(url) : QDesktopServices::openUrl(url);
}

// The first login's date as stored (yyyy-MM-dd) in the system's short form; other text as it is.
QString firstLoginText(const QString& stored) {
    const QDate d = QDate::fromString(stored, Qt::ISODate);
    return d.isValid() ? ui::shortDateText(d) : stored;
}
} // namespace

// Passing an empty opener puts the desktop service back in use.
void setUrlOpener(UrlOpener opener) {
    urlOpener = std::move(opener);
}

Taboutfrm::Taboutfrm(QWidget* owner) : QDialog(owner), form(std::make_unique<Ui::Taboutfrm>()) {
    form->setupUi(this);
    form->btn1->hide();
    // All six flower labels start hidden with their stage picture and accessible name; FormCreate
    // later shows just one of them.
    QLabel* const flowers[] = {form->img2, form->img3, form->img4, form->img5, form->img6, form->img7};
    static const char* const stages[] = {"幼苗", "抽叶", "含苞", "初开", "盛放", "满枝繁花"};
    for (int i = 0; i < 6; ++i) {
        QLabel* img = flowers[i];
        img->hide();
        img->setPixmap(ui::svgPixmap(QStringLiteral(":/about/flower-%1.svg").arg(i + 1), img->size(),
                                     devicePixelRatioF()));
        img->setAccessibleName(QString::fromUtf8(stages[i]));
    }
    form->img1->setPixmap(
        ui::svgPixmap(QStringLiteral(":/about/info.svg"), form->img1->size(), devicePixelRatioF()));
    form->img1->setAccessibleName(QStringLiteral("云杉个人记账管理软件 V2.1版"));

    N1 = ui::closeWindowMenu(this, QStringLiteral("pm2"), &pm2);
    connect(N1, &QAction::triggered, this, ui::guarded([this] { close(); }));
    connect(form->btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    // Runs last, once the widgets and connections exist, because it reads the login count and
    // shows the matching label and button.
    ui::guarded([this] { FormCreate(); })();
}

Taboutfrm::~Taboutfrm() = default;

// The ranges are tested in order. A count of 0 or below, and any count above 201, falls through to
// the last line. For example, n = 35 gives "您已累计登陆 35 次。我的朋友，今天过的还好吗！". For 200 the text starts
// with the bare number and has no prefix.
QString Taboutfrm::greeting(qint64 n, const QString& firstLogin) {
    const QString N = QString::number(n);
    const QString you = QStringLiteral("您已累计登陆 ") + N;
    const QString thou = QStringLiteral("你已累计登陆 ") + N;
    if (n == 1) return QStringLiteral("初次见面，我是云杉，真的很高兴认识您！");
    if (n >= 2 && n <= 20) return you + QStringLiteral(" 次。继续坚持，云杉为您加油!");
    if (n >= 21 && n <= 50) return you + QStringLiteral(" 次。我的朋友，今天过的还好吗！");
    if (n >= 51 && n <= 80) return thou + QStringLiteral(" 次。老朋友，咱们又见面了！");
    if (n >= 81 && n <= 120) return thou + QStringLiteral(" 次。老友相伴，人生乐哉！");
    if (n >= 121 && n <= 199) return thou + QStringLiteral(" 次。有空的时候，多陪陪家人，他们都很爱你！");
    if (n == 200)
        return N + QStringLiteral("次。哇哦！~~厉害，记咱们什么时候认识的吗？是~~~哎，还是下次告诉你。");
    if (n == 201) return thou + QStringLiteral(" 次。咱们第一次认识的日期是:") + firstLogin;
    return thou + QStringLiteral(" 次。微笑~~~~，茄子！：)");
}

// Returns the number of the img label to show, 2 to 7. For example, n = 100 gives 5, which is
// img5. A count of 0 or below, or above 200, gives 7. The bands here end at 200, while greeting's
// band ends at 199.
int Taboutfrm::flowerFor(qint64 n) {
    if (n >= 1 && n <= 20) return 2;
    if (n >= 21 && n <= 50) return 3;
    if (n >= 51 && n <= 80) return 4;
    if (n >= 81 && n <= 120) return 5;
    if (n >= 121 && n <= 200) return 6;
    return 7;
}

void Taboutfrm::FormCreate() {
    ui::applyStandardStyle(this);
    resize(width(), 318);
    QSqlQuery q = store::exec(store::dmod1->con1(),
                              QStringLiteral("select dlcount, startdd from dlcount order by rowid limit 1"));
    const bool found = q.next();
    // With no dlcount row, n is 0, so greeting falls to its last line and flowerFor picks img7.
    const qint64 n = found ? q.value(0).toLongLong() : 0;
    const QString firstLogin = found ? firstLoginText(q.value(1).toString()) : QString();
    form->lbl2->setText(greeting(n, firstLogin));
    QLabel* const flowers[] = {form->img2, form->img3, form->img4, form->img5, form->img6, form->img7};
    // Subtracting 2 maps flowerFor's 2..7 onto indexes 0..5, so the index always stays within the
    // array.
    flowers[flowerFor(n) - 2]->show();
    // The donation button appears from 20 logins on, and the window grows from 318 to 348 to make
    // room for it.
    if (n >= 20) {
        form->btn1->show();
        resize(width(), 348);
    }
}

// If no browser opens, the warning shows the address so the user can type it in by hand.
void Taboutfrm::btn1Click() {
    const QString address = QString::fromLatin1(kDonationAddress);
    if (!openUrl(QUrl(address)))
        ui::warn(QStringLiteral("亲！~没能打开浏览器，请在浏览器中访问捐助页面：\n") + address);
}
