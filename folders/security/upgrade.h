// Converts the security files of earlier releases, kept as "knopr.old" and "XXsec.old", for the install
// programs. Answers 1 when every conversion that was tried succeeded, 0 when one failed; a file that could
// not be converted is left as it was.
#pragma once

short xinst_upgrade_security_files();
