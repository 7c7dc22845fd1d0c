#pragma once

// The toolkit as the program needs it, once the application object exists: the Japanese
// translation of its own texts, the fonts that the templates name, the screen readers' roles,
// the names the desktop finds the program by, and the window icon. Tests that make their own
// application call it themselves.
void SetUpToolkit();
