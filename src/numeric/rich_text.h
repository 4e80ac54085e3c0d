// A modal text window that shows an optional initial text, lets the user edit it and hands the
// text back in the caller's buffer (at most len - 1 characters, terminated).
#pragma once

bool GetRichText(char* buffer, int len, bool withinitext, const char* initext);
