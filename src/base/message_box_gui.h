#pragma once

// Makes ShowMessage / AskQuestion show the toolkit's message boxes.
void InstallMessageBoxReporter();
