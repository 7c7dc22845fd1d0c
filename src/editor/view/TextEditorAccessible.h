#pragma once

// Makes the edit field known to assistive technology through its own text interface. Safe to
// call more than once.
void InstallTextEditorAccessibility();
