<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English texts. Entries whose source is a key (UPDATE_ERROR_TITLE) give that key
     its English wording; entries whose source is the English text itself need no
     translation and fall back to the source. -->
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>No group available!</source>
        <translation>No group available!</translation>
    </message>
</context>
<context>
    <name>WqUpdateChecker</name>
    <message>
        <source>CHECK_FOR_UPDATES_TITLE</source>
        <translation>Check for updates automatically?</translation>
    </message>
    <message>
        <source>CHECK_FOR_UPDATES_TEXT</source>
        <translation>Should %1 look for a newer version once a day when it starts?</translation>
    </message>
    <message>
        <source>UP_TO_DATE_TITLE</source>
        <translation>You are up to date</translation>
    </message>
    <message>
        <source>UP_TO_DATE_TEXT</source>
        <translation>%1 is the newest version available.</translation>
    </message>
    <message>
        <source>UPDATE_ERROR_TITLE</source>
        <translation>The update check failed</translation>
    </message>
    <message>
        <source>UPDATE_ERROR_TEXT</source>
        <translation>%1 could not find out whether a newer version exists. Please try again later.</translation>
    </message>
</context>
</TS>
