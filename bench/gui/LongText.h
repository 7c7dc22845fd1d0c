#pragma once

#include <QString>

// Japanese lines of 80 characters with CR LF breaks, about `bytes` of UTF-8 in all.
QString LongText(qsizetype bytes);
