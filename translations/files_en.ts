<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TSaveFile</name>
    <message>
        <source>Недостаточно места на диске</source>
        <translation>Not enough space on the disk</translation>
    </message>
    <message>
        <source>Нет доступа к файлу</source>
        <translation>Access to the file is denied</translation>
    </message>
    <message>
        <source>Не удалось создать временный файл рядом с файлом</source>
        <translation>Could not create a temporary file beside the file</translation>
    </message>
    <message>
        <source>Не удалось заменить прежний файл новым</source>
        <translation>Could not replace the old file with the new one</translation>
    </message>
    <message>
        <source>Не удалось записать файл</source>
        <translation>Could not write the file</translation>
    </message>
    <message>
        <source>Превышена дисковая квота</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>Файловая система доступна только для чтения</source>
        <translation>The file system is read-only</translation>
    </message>
    <message>
        <source>Слишком длинное имя файла</source>
        <translation>The file name is too long</translation>
    </message>
    <message>
        <source>Папка не существует</source>
        <translation>The folder does not exist</translation>
    </message>
    <message>
        <source>Часть пути не является папкой</source>
        <translation>A part of the path is not a folder</translation>
    </message>
    <message>
        <source>Это имя папки, а не файла</source>
        <translation>This is the name of a folder, not of a file</translation>
    </message>
    <message>
        <source>Файл слишком велик</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>Слишком много символических ссылок в пути</source>
        <translation>Too many symbolic links in the path</translation>
    </message>
    <message>
        <source>Открыто слишком много файлов</source>
        <translation>Too many files are open</translation>
    </message>
    <message>
        <source>Файл занят</source>
        <translation>The file is busy</translation>
    </message>
    <message>
        <source>Недопустимое имя файла для этой файловой системы</source>
        <translation>The file name is not valid on this file system</translation>
    </message>
    <message>
        <source>Недостаточно памяти</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>Системная ошибка номер %1</source>
        <translation>System error number %1</translation>
    </message>
</context>
</TS>
