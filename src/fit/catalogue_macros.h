// Accessors of the catalogue tables: a program-wide value or flag, or a field of the row's
// experiment, as the plain functions a CatalogueRow holds. Included by the table files only.
#pragma once

#define CAT_VALUE(v) [](const SlotContext& s) { return ValueRef(v); }
#define CAT_FLAG(f) [](const SlotContext& s) { return (f) != 0; }
#define CAT_LOCAL(field) [](const SlotContext& s) { return ValueRef(s.x->field); }
#define CAT_LOCAL_FLAG(field) [](const SlotContext& s) { return (s.x->field) != 0; }
#define CAT_TEST(expr) [](const SlotContext& s) { return static_cast<bool>(expr); }
#define CAT_NAME(expr) []() -> const char* { return expr; }
