/*
 * Implements forms and the application object on Qt widgets. PostMessageA wraps a window message
 * in a private Qt event type, and TApplication::notify intercepts that type. It offers the message
 * to the OnMessage hook, then, unless the hook handled it, passes it to SendMessageA, which routes
 * it to a form's Dispatch or to the application window procedure. Forms convert between Qt's
 * client geometry and outer geometry using the frame margins, and run ShowModal in a nested event
 * loop that SetModalResult or closing quits. The application keeps the forms it adopted and
 * deletes them when it is destroyed, and keeps a failure from the hook so that Run can rethrow it.
 */
#include "platform/Forms.h"

#include "platform/Accessible.h"
#include "platform/DialogFrame.h"
#include "platform/Dialogs.h"
#include "platform/QtText.h"
#include "platform/Windows.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

// Set by the TApplication constructor and cleared by its destructor; most code here checks it for
// null before use.
TApplication* Application = nullptr;

namespace {

// A posted window message waiting in Qt's queue.
class TQueuedMessage : public QEvent {
public:
    static QEvent::Type Kind() {
        // Registered once per process by the function-local static, so every call returns the same
        // type and notify can compare against it.
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    explicit TQueuedMessage(const TMsg& msg) : QEvent(Kind()), Msg(msg) {}
    TMsg Msg;
};

} // namespace

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // A null handle queues nothing; otherwise Qt's queue owns the event until TApplication::notify
    // delivers it.
    if (!hWnd) {
        return FALSE;
    }
    TMsg msg;
    msg.hwnd = hWnd;
    msg.message = Msg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    QCoreApplication::postEvent(hWnd, new TQueuedMessage(msg));
    return TRUE;
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Result starts at 0, so a handle that is neither a form nor the application window gets 0
    // back and nothing runs.
    TMessage message{Msg, wParam, lParam, 0};
    if (auto* form = qobject_cast<TForm*>(hWnd)) {
        form->Dispatch(message);
    } else if (Application && hWnd == Application->Handle()) {
        ApplicationWindowProc(message);
    }
    return message.Result;
}

TForm::TForm(QWidget* Owner) : QWidget(Owner, Qt::Window) {}

// The window system's frame around the client area, known once the window exists, shown or not.
QMargins TForm::Frame() const {
    // winId creates the native window if needed; without it windowHandle() is null and the margins
    // would come back empty.
    const_cast<TForm*>(this)->winId();
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

int TForm::Left() const {
    // Qt's geometry is the client area, so the outer edge lies one frame width further out: client
    // x 108 with an 8-pixel left frame gives Left 100.
    return geometry().x() - Frame().left();
}
int TForm::Top() const {
    return geometry().y() - Frame().top();
}
int TForm::Width() const {
    // Client width 400 with 8-pixel side frames gives Width 416.
    return geometry().width() + Frame().left() + Frame().right();
}
int TForm::Height() const {
    return geometry().height() + Frame().top() + Frame().bottom();
}

void TForm::SetLeft(int Value) {
    QRect client = geometry();
    // Outer to client: Value 100 plus a left frame of 8 puts the client edge at 108; moveLeft
    // keeps the width.
    client.moveLeft(Value + Frame().left());
    setGeometry(client);
}

void TForm::SetTop(int Value) {
    QRect client = geometry();
    client.moveTop(Value + Frame().top());
    setGeometry(client);
}

AnsiString TForm::Caption() const {
    return FromQString(windowTitle());
}
void TForm::SetCaption(const AnsiString& Value) {
    setWindowTitle(ToQString(Value));
}

QWidget* TForm::FindComponent(const AnsiString& Name) const {
    const QString name = ToQString(Name);
    // findChildren searches all descendants, so a nested control can match; the first match in
    // Qt's order wins.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            return child;
        }
    }
    return nullptr;
}

int TForm::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    // The result is reset before show, so a handler run by show() can set it; the check below then
    // skips the loop entirely.
    FModalResult = mrNone;
    show();
    QEventLoop loop;
    FModalLoop = &loop;
    if (FModalResult == mrNone) {
        loop.exec(QEventLoop::DialogExec);
    }
    FModalLoop = nullptr;
    hide();
    return FModalResult;
}

void TForm::SetModalResult(int Value) {
    FModalResult = Value;
    // mrNone keeps the loop running; outside ShowModal the value is only stored.
    if (Value != mrNone && FModalLoop) {
        FModalLoop->quit();
    }
}

void TForm::Close() {
    close();
}

void TForm::Release() {
    deleteLater();
}

void TForm::Dispatch(TMessage& Message) {
    DefaultHandler(Message);
}

void TForm::DefaultHandler(TMessage& Message) {
    if (Message.Msg != WM_SYSCOMMAND) {
        return;
    }
    // The low four bits of a system command are masked off before matching.
    switch (Message.WParam & 0xFFF0) {
    case SC_MINIMIZE:
        ShowWindow(this, SW_MINIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(this, SW_RESTORE);
        break;
    case SC_CLOSE:
        close();
        break;
    default:
        break;
    }
}

void TForm::DoCreate() {
    if (!OnCreate) {
        return;
    }
    try {
        OnCreate(this);
    } catch (const std::exception& failure) {
        // Only std::exception failures are caught here; the form's creation then continues.
        Application->HandleException(failure);
    }
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show, such as a restore by the window manager, neither moves the focus nor
    // runs OnShow again.
    if (event->spontaneous()) {
        return;
    }
    if (FActiveControl) {
        FActiveControl->setFocus(Qt::OtherFocusReason);
    }
    if (OnShow) {
        OnShow(this);
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(this, canClose);
    }
    if (!canClose) {
        // An ignored close keeps a modal form's loop running as well.
        event->ignore();
        return;
    }
    event->accept();
    if (FModalLoop) {
        SetModalResult(mrCancel); // the close box answers a modal form with Cancel
    } else if (Application && this == Application->MainForm()) {
        Application->Terminate();
    }
}

// The window manager minimises and restores on its own; report it as the system would: the
// minimise box sends the form a system command, a restore from the task bar posts one to the
// application window.
void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    if (RefuseMinimise(this, event)) {
        return;
    }
    const bool wasMinimized = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    const bool isMinimized = windowState() & Qt::WindowMinimized;
    if (ProgramChangesWindowState(event->spontaneous())) {
        return;
    }
    // A minimise goes synchronously through the form's Dispatch, while a restore is posted to the
    // application window, where OnMessage sees it first.
    if (!wasMinimized && isMinimized) {
        SendMessageA(this, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (wasMinimized && !isMinimized && Application) {
        PostMessageA(Application->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

// A push button with the focus takes Enter as it takes Space, whether or not it is the default one.
void TForm::keyPressEvent(QKeyEvent* event) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (button && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv), FHandle(new QWidget) {
    Application = this;
    // Closing the last window does not end the loop; only Terminate or closing the main form does.
    setQuitOnLastWindowClosed(false);
    InstallAccessibleFactory();
}

TApplication::~TApplication() {
    // Forms go in reverse order of adoption; a form already deleted, for example by Release, reads
    // as null here and its delete does nothing.
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it) {
        delete it->data();
    }
    delete FHandle;
    Application = nullptr;
}

AnsiString TApplication::Title() const {
    return FTitle;
}

void TApplication::SetTitle(const AnsiString& Value) {
    // At most 255 characters are kept.
    FTitle = Value.substr(0, 255);
    FHandle->setWindowTitle(ToQString(FTitle));
}

void TApplication::Adopt(TForm* Form) {
    FForms.emplace_back(Form);
    // Creates the native window at once, so Frame and the outer geometry work before the first
    // show.
    Form->winId();
}

void TApplication::Run() {
    if (FMainForm) {
        FMainForm->show();
    }
    exec();
    if (FHookFailure) {
        // The stored failure is cleared as it is thrown, so a later Run does not throw it again.
        std::rethrow_exception(std::exchange(FHookFailure, nullptr));
    }
}

void TApplication::Terminate() {
    quit();
}

void TApplication::ShowException(const std::exception& E) {
    // The mask sets only the OK button's bit; the unique_ptr deletes the box once ShowModal
    // returns.
    std::unique_ptr<TMessageForm> box(CreateMessageDialog(AnsiString(E.what()) + ".", mtError, 1u << mbOK));
    box->SetCaption(Title());
    box->ShowModal();
}

void TApplication::HandleException(const std::exception& E) {
    if (dynamic_cast<const EAbort*>(&E)) {
        return;
    }
    ShowException(E);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    if (event->type() == TQueuedMessage::Kind()) {
        // Queued messages skip QApplication::notify, so neither event filters nor the receiver's
        // event() see them.
        return DeliverQueuedMessage(receiver, event);
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        HandleException(failure);
        // The failure is shown and the event counts as handled, so the loop goes on.
        return true;
    }
}

bool TApplication::DeliverQueuedMessage(QObject*, QEvent* event) {
    // The hook gets a copy, and the dispatch below uses the hook's edited hwnd and values, not the
    // receiver.
    TMsg msg = static_cast<TQueuedMessage*>(event)->Msg;
    bool handled = false;
    if (OnMessage) {
        try {
            OnMessage(msg, handled);
        } catch (...) {
            // A failing hook ends the loop, as it would end the program's entry.
            FHookFailure = std::current_exception();
            // Inside TApplication this name resolves to QCoreApplication::exit, which ends Run's
            // exec rather than the process.
            exit(0);
            return true;
        }
    }
    if (!handled) {
        try {
            SendMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        } catch (const std::exception& failure) {
            HandleException(failure);
        }
    }
    return true;
}
