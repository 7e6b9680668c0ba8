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
    <message>
        <source>You have to create at least one group first.</source>
        <translation>You have to create at least one group first.</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>You're going to replace all your archive data with the contents of the imported file now.</source>
        <translation>You're going to replace all your archive data with the contents of the imported file now.</translation>
    </message>
    <message>
        <source>The file could not be imported</source>
        <translation>The file could not be imported</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a Vellumo data file that can be imported: %2. Your groups have not been changed.</source>
        <translation>&quot;%1&quot; is not a Vellumo data file that can be imported: %2. Your groups have not been changed.</translation>
    </message>
    <message>
        <source>it holds no snippet groups</source>
        <translation>it holds no snippet groups</translation>
    </message>
    <message>
        <source>its groups list holds something that is not a group</source>
        <translation>its groups list holds something that is not a group</translation>
    </message>
    <message>
        <source>a group holds something that is not a snippet</source>
        <translation>a group holds something that is not a snippet</translation>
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
<context>
    <name>WqUpdateChecker</name>
    <message>
        <source>CHECK_FOR_UPDATES_TITLE</source>
        <translation>Check for updates automatically?</translation>
    </message>
    <message>
        <source>CHECK_FOR_UPDATES_TEXT</source>
        <translation>Should %1 look for a newer version each time it starts? It looks at most once a day. You can change this in the preferences.</translation>
    </message>
    <message>
        <source>UP_TO_DATE_TITLE</source>
        <translation>You’re up to date!</translation>
    </message>
    <message>
        <source>UP_TO_DATE_TEXT</source>
        <translation>%1 is the newest version available.</translation>
    </message>
    <message>
        <source>UPDATE_ERROR_TITLE</source>
        <translation>Could not check for updates</translation>
    </message>
    <message>
        <source>UPDATE_ERROR_TEXT</source>
        <translation>%1 could not find out whether a newer version exists. Please check your internet connection and try again later.</translation>
    </message>
</context>
</TS>
