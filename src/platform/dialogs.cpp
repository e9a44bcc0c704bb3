/*
 * Builds an error message whose line breaks sit inside the translated labels, so translations must
 * keep them.
 */
#include "dialogs.h"

#include <QCoreApplication>

QString ErrorLayoutText(const QString& intro, int number, const QString& description) {
    return intro + QCoreApplication::translate("Dialogs", "\r\n\r\nNumber: ") +
           QString::number(number) + QCoreApplication::translate("Dialogs", "\r\nError: ") +
           description;
}
