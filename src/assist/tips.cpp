#include "tips.h"

#include "assist/text_lines.h"
#include "platform/text_codec.h"

#include <algorithm>

QStringList ReadTipList(QByteArrayView bytes) {
    return SplitTextLines(DecodeText(bytes).text);
}

int PickTipNumber(int tipCount, int currentTip, int lastTip,
                  const std::function<double()>& drawUniform) {
    if (tipCount < 2)
        return 1;
    while (currentTip == lastTip) {
        const int drawn = int(drawUniform() * tipCount);
        // A draw of [0, 1) never reaches tipCount, but a generator that
        // returned 1.0 must not pick a tip past the end.
        currentTip = std::clamp(drawn, 0, tipCount - 1) + 1;
    }
    return currentTip;
}
