// Time from creating the main window to its first paint, against a bare Qt window with the same
// widgets (menu bar, four captions and fields, a 4 x 101 table, a status bar), alternated in one
// run, and the main window again over 1 and over 100 drafts that copies which did not end left, of
// which it gives one back: the difference is the looking through the drafts folder. Prints the
// medians and their ratios. Process start-up itself is the same for all. With --count, opens each a
// fixed number of times for valgrind's callgrind: scripts/count-instructions reads the counts.

#include "Counted.h"
#include "PeerWindows.h"

#include "app/FR0010MN.h"
#include "platform/ModulePath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class FirstPaint : public QObject {
public:
    bool Seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        Seen = Seen || event->type() == QEvent::Paint;
        return false;
    }
};

std::unique_ptr<QWidget> BareWindow(QWidget*& painted) {
    auto window = std::make_unique<TablePeer>();
    painted = window->Table->viewport();
    return window;
}

std::unique_ptr<QWidget> KalnorWindow(QWidget*& painted) {
    auto form = std::make_unique<TFrmFR0010MN>();
    form->DoCreate();
    form->StartDraft(true); // as at every start: the drafts folder looked through, a draft of its own locked
    form->RestorePlacement();
    painted = form->SGMain->viewport();
    return form;
}

// Drafts left in Folder until there are Count of them, each one row of a quotation.
void LeaveDrafts(const QString& Folder, int Count) {
    QDir().mkpath(Folder);
    const QByteArray draft =
        QStringLiteral("\uFEFF番号\t単価\t数量\t金額\t小計対象\r\n1\t1200\t3\t3600\t\r\n").toUtf8();
    for (int id = 0; QDir(Folder).entryList({QStringLiteral("*.tsv")}, QDir::Files).size() < Count; ++id) {
        QFile file(Folder + QStringLiteral("/stale%1.tsv").arg(id, 7, 10, QLatin1Char('0')));
        if (!file.exists() && file.open(QIODevice::WriteOnly)) {
            file.write(draft);
        }
    }
}

// Where an earlier run left the window, as every start but the first finds it: at its designed size, so that
// it paints what the bare window does.
void KeepPlacement(const QString& Folder) {
    QDir().mkpath(Folder);
    QFile file(Folder + QStringLiteral("/window.ini"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write("[WINDOW]\r\nLEFT=100\r\nTOP=80\r\nWIDTH=392\r\nHEIGHT=272\r\nFRAME=0,0,0,0\r\nMAXIMIZED=0\r\n"
                   "[SHEET]\r\nCOLWIDTHS=80,80,80,80\r\n");
    }
}

double Milliseconds(const std::function<std::unique_ptr<QWidget>(QWidget*&)>& create) {
    QElapsedTimer timer;
    timer.start();
    QWidget* painted = nullptr;
    std::unique_ptr<QWidget> window = create(painted);
    FirstPaint watch;
    painted->installEventFilter(&watch);
    window->show();
    while (!watch.Seen) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    painted->removeEventFilter(&watch);
    // Whatever showing the window left pending is done before it goes, so that it is not counted with the
    // next window instead.
    QCoreApplication::processEvents();
    return elapsed;
}

double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication application(argc, argv);
    Application->SetTitle("Kalnor");
    QTemporaryDir dir; // no settings file: the rate is the default, read as at every start
    SetModuleFileNameOverride(dir.filePath(QStringLiteral("kalnor")).toStdString());
    setenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))).constData(), 1);
    KeepPlacement(dir.filePath(QStringLiteral("state/kalnor")));

    Milliseconds(BareWindow); // warm both: fonts, styles and plugins load once per process
    Milliseconds(KalnorWindow);
    const QString noDrafts = dir.filePath(QStringLiteral("state"));
    const QString staleDrafts = dir.filePath(QStringLiteral("stale"));
    if (argc > 1 && std::strcmp(argv[1], "--count") == 0) {
        constexpr int counted = 5;
        for (const auto& [name, create] :
             {std::pair{"Kalnor start-up", &KalnorWindow}, {"bare Qt start-up", &BareWindow}}) {
            for (int i = 0; i < counted; ++i) {
                Counted([create = create] { Milliseconds(create); });
            }
            EndCountedCase(name, counted);
        }
        setenv("XDG_STATE_HOME", QFile::encodeName(staleDrafts).constData(), 1);
        for (const int left : {1, 100}) {
            for (int i = 0; i < counted; ++i) {
                QDir(staleDrafts).removeRecursively();
                LeaveDrafts(staleDrafts + QStringLiteral("/kalnor"), left);
                Counted([] { Milliseconds(KalnorWindow); });
            }
            EndCountedCase(left == 1 ? "Kalnor start-up over 1 left draft" : "Kalnor start-up over 100 left drafts",
                           counted);
        }
        return 0;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
    std::vector<double> bare;
    std::vector<double> kalnor;
    std::vector<double> overOne;
    std::vector<double> overStale;
    for (int i = 0; i < rounds; ++i) {
        bare.push_back(Milliseconds(BareWindow));
        kalnor.push_back(Milliseconds(KalnorWindow));
        setenv("XDG_STATE_HOME", QFile::encodeName(staleDrafts).constData(), 1);
        QDir(staleDrafts).removeRecursively();
        LeaveDrafts(staleDrafts + QStringLiteral("/kalnor"), 1);
        overOne.push_back(Milliseconds(KalnorWindow));
        LeaveDrafts(staleDrafts + QStringLiteral("/kalnor"), 100);
        overStale.push_back(Milliseconds(KalnorWindow));
        setenv("XDG_STATE_HOME", QFile::encodeName(noDrafts).constData(), 1);
    }
    std::printf("bare Qt window: %.2f ms, Kalnor main window: %.2f ms (medians of %d), ratio %.2f\n", Median(bare),
                Median(kalnor), rounds, Median(kalnor) / Median(bare));
    std::printf("Kalnor main window over 1 left draft: %.2f ms, over 100: %.2f ms, ratio %.2f\n", Median(overOne),
                Median(overStale), Median(overStale) / Median(overOne));
    return 0;
}
