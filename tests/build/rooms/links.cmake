# What the rooms of the fixture link: nothing they may not.
set(KZ_REACHED_kz_db "kz_platform;Qt6::Core;Qt6::Sql")
set(KZ_REACHED_kz_books "kz_db;kz_platform;Qt6::Core")
