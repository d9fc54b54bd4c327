// The file chooser behind the browse question of the .sym reader.
#pragma once

// Lets ReadSymFile offer the file chooser ("Read a Cartesian Symmetry File")
// when the named file cannot be opened. Called once at start-up.
void InstallSymFileBrowser();
