<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>TCurvix</name>
    <message>
        <source>TCurvix : Массив функции не задан</source>
        <translation>No function data given</translation>
    </message>
    <message>
        <source>TCurvix : По одной из осей нулевой масштаб</source>
        <translation>Zero scale on one of the axes</translation>
    </message>
    <message>
        <source>TCurvix : Неправильные масштабы по осям</source>
        <translation>Invalid axis scales</translation>
    </message>
    <message>
        <source>TCurvix : Чило точек функции меньше двух</source>
        <translation>Fewer than two function points</translation>
    </message>
    <message>
        <source>TCurvix : не могу прорисовать график</source>
        <translation>Cannot draw the plot</translation>
    </message>
    <message>
        <source>%1:<byte value="xd"/>
%2<byte value="xd"/>
Построение графика отменено...</source>
        <translation>%1:<byte value="xd"/>
%2<byte value="xd"/>
Plotting cancelled...</translation>
    </message>
    <message>
        <source>Массив точек графика не задан</source>
        <translation>No plot points given</translation>
    </message>
    <message>
        <source>Чило точек графика меньше двух</source>
        <translation>Fewer than two plot points</translation>
    </message>
    <message>
        <source>График с инверсным диапазоном по X</source>
        <translation>Plot with a reversed X range</translation>
    </message>
    <message>
        <source>%1:<byte value="xd"/>
Выполено ограничение диапозона по Х<byte value="xd"/>
Все значения вне диапозона показаны<byte value="xd"/>
в граничных точках.</source>
        <translation>%1:<byte value="xd"/>
The X range was limited.<byte value="xd"/>
All values outside the range are shown<byte value="xd"/>
at the end points.</translation>
    </message>
    <message>
        <source>%1:<byte value="xd"/>
Выполено ограничение диапозона по Y<byte value="xd"/>
Все значения вне диапозона показаны<byte value="xd"/>
ограничены до %2</source>
        <translation>%1:<byte value="xd"/>
The Y range was limited.<byte value="xd"/>
All values outside the range are shown<byte value="xd"/>
clamped to %2</translation>
    </message>
    <message>
        <source>TCurvix : Функция с инверсным<byte value="xd"/>
или очень малым диапазоном по X.</source>
        <translation>Function with a reversed<byte value="xd"/>
or very small X range.</translation>
    </message>
    <message>
        <source>Curvix : Не могу вычислить масштаб для оси Y</source>
        <translation>Cannot compute the Y axis scale</translation>
    </message>
    <message>
        <source>TCurvix : Функция с нулевым диапазоном по Y</source>
        <translation>Function with a zero Y range</translation>
    </message>
    <message>
        <source>TCurvix : Функция с нулевым диапазоном по X</source>
        <translation>Function with a zero X range</translation>
    </message>
    <message>
        <source>Панель Curvixv1 для отображения табличных функций</source>
        <translation>Plot</translation>
    </message>
</context>
</TS>
