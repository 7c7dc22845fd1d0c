#pragma once

// Roles that screen readers are given where the toolkit's own would mislead: a template
// dialog that is an application window is announced as a window, not as a dialog.
void InstallAccessibleRoles();
