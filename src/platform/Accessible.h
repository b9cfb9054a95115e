#pragma once

// Makes screen readers see the grid as a table, a field panel's line edits where their frames are, forms
// as windows or dialogs, message dialogs as alerts and the status bar's passing messages as
// notifications. Once per application.
void InstallAccessibleFactory();
