#pragma once

// assist/: the tips of the day, the update reminder, the About window and
// the tips setting. Uses: platform/.

#include <QByteArrayView>
#include <QStringList>
#include <functional>

// The tips file holds one tip per line, an empty line giving an empty tip.
// Its bytes are decoded like a record: valid UTF-8 is UTF-8, anything else
// windows-1252.
QStringList ReadTipList(QByteArrayView bytes);

// The number (from 1) of the tip to show next among tipCount tips. With two
// or more tips it draws until the number differs from lastTip, so no tip
// comes twice in a row; with fewer it is 1. drawUniform gives numbers in
// [0, 1).
int PickTipNumber(int tipCount, int currentTip, int lastTip,
                  const std::function<double()>& drawUniform);
