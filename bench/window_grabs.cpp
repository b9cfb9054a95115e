// Saves grabs of the main window, <prefix>0.png, <prefix>1.png, ..., through a series of states: rows
// entered and marked, an open edit, the focus on a total field, an inactive window. Run it before and
// after a change of drawing, at QT_SCALE_FACTOR=1 and 2, and compare the files byte for byte.
// Usage: window_grabs <prefix>

#include "app/FR0010MN.h"
#include "platform/Forms.h"
#include "platform/ModulePath.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_grabs <prefix>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication application(argc, argv);
    const QTemporaryDir dir; // no settings file: the default rate
    SetModuleFileNameOverride(dir.filePath(QStringLiteral("kalnor")).toStdString());
    TFrmFR0010MN form;
    form.DoCreate();
    form.show();
    QApplication::setActiveWindow(&form);
    if (!QTest::qWaitForWindowActive(&form)) {
        return 1;
    }
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    int shots = 0;
    const auto shot = [&] {
        QApplication::processEvents();
        form.grab().save(prefix + QString::number(shots++) + QStringLiteral(".png"));
    };
    const auto key = [](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), pressed, modifiers);
    };
    const auto type = [](const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    };
    shot();
    type("1200");
    shot();
    key(Qt::Key_Return);
    shot();
    key(Qt::Key_Right);
    type("3");
    key(Qt::Key_Return);
    shot();
    key(Qt::Key_Down);
    type("77777");
    key(Qt::Key_Return);
    key(Qt::Key_Left);
    type("99999");
    key(Qt::Key_Return);
    shot();
    key(Qt::Key_T, Qt::ControlModifier);
    shot();
    key(Qt::Key_Up);
    key(Qt::Key_T, Qt::ControlModifier);
    shot();
    form.EdtSouKei->setFocus();
    shot();
    key(Qt::Key_Tab);
    shot();
    form.SGMain->setFocus();
    shot();
    QApplication::setActiveWindow(nullptr);
    shot();
    std::printf("%d grabs saved\n", shots);
    return 0;
}
