// quilexit [logon file name]: rewrites the logon file (default "fvdcsec.txt")
// in the common directory so that every password stored in the old scrambled
// form is stored in the current form. It shows and prints nothing; the exit
// status is 0 when the file was rewritten, 1 when there was no file to read,
// 2 when it was converted already (left untouched), 3 when it could not be
// read to its end or written (left as it was), 4 when the name is a path.
#include "logon_file_migration.h"

int main(int argc, char** argv) {
    using hlx::quilexit::MigrationOutcome;
    const std::string name = argc > 1 && argv[1] ? argv[1] : "fvdcsec.txt";
    switch (hlx::quilexit::runMigration(name)) {
        case MigrationOutcome::Rewritten: return 0;
        case MigrationOutcome::NotFound: return 1;
        case MigrationOutcome::AlreadyConverted: return 2;
        case MigrationOutcome::ReadFailed:
        case MigrationOutcome::WriteFailed: return 3;
        case MigrationOutcome::InvalidName: return 4;
    }
    return 3;
}
