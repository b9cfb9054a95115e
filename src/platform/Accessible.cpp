/*
 * Qt's accessibility factory, installed once, maps the program's widget classes to the interfaces
 * screen readers query, matching on class name. For any other object it returns nullptr, so Qt
 * falls back to its own interfaces.
 */
#include "platform/Accessible.h"

#include "platform/Dialogs.h"
#include "platform/FieldAccessible.h"
#include "platform/FieldPanel.h"
#include "platform/GridAccessible.h"
#include "platform/Grids.h"
#include "platform/StatusNote.h"

#include <QLineEdit>

namespace {

QAccessibleInterface* KalnorAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TStringGrid")) {
        return new TGridAccessible(static_cast<TStringGrid*>(object));
    }
    // Only a line edit whose direct parent is a field panel gets the field interface; all other
    // line edits keep Qt's default.
    if (className == QLatin1String("QLineEdit") && dynamic_cast<TFieldPanel*>(object->parent())) {
        return new TFieldAccessible(static_cast<QLineEdit*>(object));
    }
    if (className == QLatin1String("TMessageForm")) {
        return new QAccessibleWidget(static_cast<TMessageForm*>(object), QAccessible::AlertMessage);
    }
    if (className == QLatin1String("TStatusNote")) {
        return new QAccessibleWidget(static_cast<TStatusNote*>(object), QAccessible::Notification);
    }
    if (className == QLatin1String("TForm")) {
        auto* form = static_cast<TForm*>(object);
        return new QAccessibleWidget(form,
                                     form->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleFactory() {
    QAccessible::installFactory(KalnorAccessible);
}
