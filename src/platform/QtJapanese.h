#pragma once

// Qt's own texts (the file dialogs, a text box's menu, the standard buttons) in Japanese, whatever the
// locale, as everything else the program shows. Without Qt's translations installed they stay English.
void SpeakQtInJapanese();
