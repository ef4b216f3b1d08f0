declare const __ORVANE_SERVICE_URL__: string;
