#pragma once

class QFileDialog;

// Qt's file dialog opens with columns too narrow for their Japanese titles and for a date: each is
// widened to its title, the date's to a date too, and the dialog, once shown, to the columns.
void ShowColumnsWhole(QFileDialog* Dialog);
