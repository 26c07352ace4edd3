#pragma once

#include <QLoggingCategory>

// Database faults: the statement text and the engine's error, never the bound values (they
// may hold passwords, names and amounts). Enable with QT_LOGGING_RULES="fm.db.debug=true"
// for the statements that succeed as well.
Q_DECLARE_LOGGING_CATEGORY(lcDb)
