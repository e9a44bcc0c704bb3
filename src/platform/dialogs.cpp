/*
 * Joins the parts with CR LF breaks, adding none at the end.
 */
#include "dialogs.h"

QString ErrorLayoutText(const QString& intro, int number, const QString& description) {
    return intro + QStringLiteral("\r\n\r\nNumber: ") + QString::number(number) +
           QStringLiteral("\r\nError: ") + description;
}
